// 撮影の舞台: 海辺。
// The beach set, after StudioShoot has set up the shoot: sand under her, the sea and the sky of the time of
// day all round her (the evening's with the sun low over the sea behind her), a parasol beside her while she
// stands at level 1 and a driftwood log under her wherever she sits; the studio's apple boxes and pillar are not
// there. The camera, her motions, the targets and the room she keeps stay the studio's.
function BeachStage(evening) {
    local time = evening ? "evening" : "day";
    local sea = "fps/stage/beach_sea_" + time + ".mdl";
    local sky = "fps/stage/beach_sky_" + time + ".mdl";
    local sand = "fps/stage/beach_sand.mdl";
    local parasol = "fps/stage/beach_parasol.mdl";
    sys.ClearFpsBG();
    foreach (file in [sand, sea, sky]) sys.AddFpsCommonBGModel(file);
    local log = "fps/stage/beach_log.mdl";
    sys.AddFpsExclusiveBGModel(1, 1, parasol);
    for (local level = 1; level <= 3; level++) sys.AddFpsExclusiveBGModel(level, 2, log);
    foreach (file in [sand, sea, sky, parasol, log]) sys.SetFpsBGModelScale(file, 0.01);
    // The studio's pillar and paper are not there; the room she keeps stays.
    sys.SetFpsStageCommonCollision("");
}
