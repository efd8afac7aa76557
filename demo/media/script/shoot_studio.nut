// 撮影: スタジオ。
// The studio shoot: `playTime` ms of play in take `take`, three kinds of target on the target box's anchors,
// two groups of them at level 1 standing, her shirt and skirt as hit parts, the studio stage and music.
// The same shoot as the demo index's studio row; StoryPace() quickens it for the story.

// TurningTable(), the mouse's turning table of every shoot, written at build from the demo index's table.
dofile("media/script/turning_table.nut");

// The stage's world: she and the sets are drawn at 1/100 of their models, which are 9.5 units to her centimetre,
// so a metre of the set is 9.5 units. Places, distances and speeds below are given in metres times this.
::kStageMetre <- 9.5;

function StudioShoot(take, playTime) {
    local m = kStageMetre;
    SetRankParameter("SS", 6000);
    SetRankParameter("S", 4500);
    SetRankParameter("A", 3000);
    SetRankParameter("B", 1500);
    SetRankParameter("C", 500);

    // Take and meters.
    sys.SetFpsFreeMode(0);
    sys.SetFpsParameterTakeNum(take);
    sys.SetFpsParameterPlayTime(playTime);
    sys.SetFpsParameterReadyTime(1500);
    sys.SetFpsParameterEpisode("media/cg/sys/fps/caption/episode_studio.png");
    sys.SetFpsParameterPlaceTime("media/cg/sys/fps/caption/place_studio.png");
    sys.SetFpsParameterCameraPitchMinMax(-30.0, 30.0);
    sys.SetParameter_Vital_SubOfFrame(0.5);
    // The meter fills in 400 frames of play; each command spends all of it. A talk lifts the tension by 800:
    // with one arc of the tension gauge lit (200) it raises the level.
    sys.SetParameter_Communication_AddOfFrame(2.5);
    sys.SetParameter_Communication_SubOfTalk(1000.0);
    sys.SetParameter_Communication_SubOfPoseChange(1000.0);
    sys.SetParameter_Communication_SubOfBreak(1000.0);
    sys.SetParameter_Tension_AddOfTalk(800.0);
    // Talk lines, two a level: the player's line (its number names his own voice file) and her reply.
    sys.ClearFpsTalk();
    local talks = [[1, "media/cg/sys/fps/talk/talk_a03.png", "voice/fps/talk_reply_a"],
                   [1, "media/cg/sys/fps/talk/talk_b07.png", "voice/fps/talk_reply_b"],
                   [2, "media/cg/sys/fps/talk/talk_c12.png", "voice/fps/talk_reply_a"],
                   [2, "media/cg/sys/fps/talk/talk_d15.png", "voice/fps/talk_reply_b"],
                   [3, "media/cg/sys/fps/talk/talk_e21.png", "voice/fps/talk_reply_a"],
                   [3, "media/cg/sys/fps/talk/talk_f24.png", "voice/fps/talk_reply_b"]];
    foreach (t in talks) sys.AddFpsTalk(t[0], t[1], t[2]);
    StudioVoices();
    local vital = [-50.0, 30.0, 40.0, 60.0, -80.0];
    local tension = [-40.0, 60.0, 80.0, 100.0, -60.0];
    local odds = [0.5, 1.0, 1.5, 2.0, 0.0];
    for (local grade = 0; grade < 5; grade++) {
        sys.SetParameter_Vital_SubOfShot(grade, vital[grade]);
        sys.SetParameter_Tension_AddOfShot(grade, tension[grade]);
        sys.SetFpsShotTimingOdds(grade, odds[grade]);
    }
    sys.SetParameter_Tension_Bias(1.0);
    sys.SetParameter_ComboBias(5);
    sys.SetParameter_ComboScale(0.5);
    sys.SetParameter_BombNum(1);

    // Camera: 2.5 m in front of her at 1 m, looking at her.
    sys.SetFpsCameraFov(45.0);
    sys.SetFpsCameraClip(0.1 * m, 100.0 * m);
    sys.SetFpsMouseMoveSpeed(0.02 * m, 0.005 * m, 0.08 * m);
    TurningTable();
    sys.SetFpsPlayerMoveLimit(6.0 * m);
    for (local level = 1; level <= 4; level++) {
        for (local pose = 1; pose <= 3; pose++) {
            sys.SetFpsCameraInitialPosition(level, pose, 0.0, 1.0 * m, -2.5 * m);
            sys.SetFpsCameraInitialPose(level, pose, 0.0, 0.0);
        }
    }
    sys.ClearFpsCameraOpeningMotion();
    sys.ClearFpsCameraBreakMotion();
    sys.ClearFpsCameraLevelUpMotion();
    sys.ClearFpsCameraFinishedMotion();
    sys.ClearFpsCameraGameOverMotion();
    sys.AddFpsCameraOpeningMotion("fps/camera/studio_open.mdl", "studio_open", 0);
    sys.AddFpsCameraLevelUpMotion("fps/camera/studio_levelup.mdl", "studio_levelup", 0);
    sys.AddFpsCameraFinishedtMotion("fps/camera/studio_finish.mdl", "studio_finish", 1);
    sys.AddFpsCameraGameOverMotion("fps/camera/studio_finish.mdl", "studio_finish", 1);

    // Stage: the studio room (planked floor, walls, the ceiling with its lamps, two soft boxes) and the paper
    // sweep everywhere, an apple box beside her at level 1 standing and one under her wherever she sits, a
    // pillar to walk around.
    sys.ClearFpsBG();
    sys.AddFpsCommonBGModel("fps/stage/studio_floor.mdl");
    sys.AddFpsCommonBGModel("fps/stage/studio_backdrop.mdl");
    sys.AddFpsExclusiveBGModel(1, 1, "fps/stage/studio_stool.mdl");
    for (local level = 1; level <= 3; level++) sys.AddFpsExclusiveBGModel(level, 2, "fps/stage/studio_seat.mdl");
    foreach (file in ["fps/stage/studio_floor.mdl", "fps/stage/studio_backdrop.mdl", "fps/stage/studio_stool.mdl",
                      "fps/stage/studio_seat.mdl"])
        sys.SetFpsBGModelScale(file, 0.01);
    sys.ClearFpsStageCollision();
    sys.SetFpsStageCommonCollision("fps/stage/studio_collision.mdl");
    HeroineRoom();

    // Her motions: standing, sitting (on the seat) and lying at every tension level, and the ready, level-up,
    // finished and game-over motions.
    for (local level = 1; level <= 3; level++) {
        sys.ClearFpsMotion(level, 1);
        sys.AddFpsMotion(level, 1, "stand", "fps/motion/studio_stand_a.anm", "fps/motion/studio_box_a.anm", 1);
        sys.AddFpsMotion(level, 1, "stand", "fps/motion/studio_stand_b.anm", "fps/motion/studio_box_a.anm", 1);
        sys.ClearFpsMotion(level, 2);
        sys.AddFpsMotion(level, 2, "sit", "fps/motion/studio_sit.anm", "fps/motion/studio_box_a.anm", 1);
        sys.ClearFpsMotion(level, 3);
        sys.AddFpsMotion(level, 3, "lie", "fps/motion/studio_lie.anm", "fps/motion/studio_box_a.anm", 1);
    }
    sys.ClearFpsReadyMotion();
    sys.AddFpsReadyMotion("voice/fps/studio_ready", "fps/motion/studio_ready.anm", 0);
    sys.SetFpsReadySecondMotion("fps/motion/studio_stand_a.anm", "studio_stand_a");
    sys.ClearFpsLevelUpMotion();
    sys.AddFpsLevelUpMotion("fps/motion/studio_levelup.anm", 0);
    sys.ClearFpsFinishedMotion();
    sys.AddFpsFinishedMotion("fps/motion/studio_finish.anm", 0);
    sys.ClearFpsGameOverMotion();
    sys.AddFpsGameOverMotion("fps/motion/studio_down.anm", 1);
    sys.SetFpsSoundBGM("media/sound/bgm/bgm_fps_studio.ogg", 0, 0);

    // The break: she sips her drink on the break set, seen from a camera gliding past, for 2 s at least.
    sys.AddFpsBreakBGModel("fps/stage/break_drink.mdl");
    sys.ClearFpsBreakMotion();
    sys.AddFpsBreakMotion("fps/motion/break_sip.anm", 1);
    sys.SetFpsBreakCameraPosition(0.0, 1.1 * m, -2.2 * m);
    sys.SetFpsBreakBGPosition(0.0, 0.0, 0.5 * m);
    sys.SetFpsBreakBGRotate(0.0, 20.0, 0.0);
    sys.SetFpsBreakMinimumTime(2000);
    sys.AddFpsCameraBreakMotion("fps/camera/break_flight.mdl", "break_flight", 0);
    sys.SetParameter_Vital_AddOfBreak(3.0);

    // The bonus: the live stage at level 4 with a pick on the floor, two short motions, her faces along the
    // music and a warmer colour.
    sys.SetFpsBonusEnabled(1);
    sys.SetFpsBonusLumiraDiffuse(1.0, 0.85, 0.9);
    sys.SetFpsPlayerMoveLimitBonus(4.0 * m);
    sys.AddFpsBonusFace(0, "smile", 0, 200);
    sys.AddFpsBonusFace(1500, "wink", 0, 100);
    sys.AddFpsBonusFaceEffect(1500, "cheek", 300, 0.5, 1, 0);
    sys.ClearFpsMotion(4, 1);
    sys.AddFpsMotion(4, 1, "live", "fps/motion/stage_live_a.anm", "fps/motion/studio_box_a.anm", 0);
    sys.AddFpsMotion(4, 1, "live", "fps/motion/stage_live_b.anm", "fps/motion/studio_box_a.anm", 0);
    // The common stage is not drawn at level 4: the bonus stands in the studio room of its own.
    foreach (file in ["fps/stage/studio_floor.mdl", "fps/stage/studio_backdrop.mdl", "fps/stage/mo_stage_pick.mdl"])
        sys.AddFpsExclusiveBGModel(4, 1, file);
    sys.SetFpsBGModelScale("fps/stage/mo_stage_pick.mdl", 0.01);

    // Targets: three templates on the three anchors of the target box. Each one's ring shrinks onto it over half
    // its alive time; from the moment it meets it (the target lights up) until four fifths of the alive time the
    // shot is graded best, the first 3 hundredths of that GREAT (PERFECT when it also touches her), then PERFECT
    // (GREAT when it misses her); before the meeting GOOD, in the first quarter POOR, after the lit stretch BAD.
    sys.ClearTarget();
    foreach (t in [["studio_a", "target_null_01", 100, 3000], ["studio_b", "target_null_02", 150, 2500],
                   ["studio_c", "target_null_03", 200, 2000]]) {
        sys.AddTarget(t[0]);
        sys.SetTargetNullName(t[0], t[1]);
        sys.SetTargetPoint(t[0], t[2]);
        sys.SetTargetAliveTime(t[0], t[3]);
        sys.SetTargetShootTiming(t[0], 250, 500, 530, 800, 1000);
    }
    // In every situation groups 0, 2 and 4 filled, 1 and 3 empty, one target at a time (the targets stand on one
    // line of sight, so a click takes every live one): group 0 shows studio_a, group 2 studio_b, group 4 one of
    // the three, picked; her hit parts are the shirt and the skirt.
    for (local level = 1; level <= 3; level++) {
        for (local pose = 1; pose <= 3; pose++) {
            sys.ClearTargetGroup(level, pose);
            sys.SetRandomAppear(level, pose, 0);
            sys.AddTargetGroup(level, pose, 0, "studio_a");
            sys.AddTargetGroup(level, pose, 2, "studio_b");
            foreach (name in ["studio_a", "studio_b", "studio_c"]) sys.AddTargetGroup(level, pose, 4, name);
            sys.SetRandomAppearGroup(level, pose, 4, 1, 1);
            sys.ClearFpsCollision(level, pose);
            sys.AddFpsCollision(level, pose, "in_shirt", 50);
            sys.AddFpsCollision(level, pose, "bo_skirt", 30);
        }
    }

    // A bird crosses the stage in front of her once a take, turning up between 16 and 10 s left; its ring scores
    // and hands out one of two accessory designs the wardrobe keeps locked.
    sys.ClearFpsSubTarget();
    sys.AddFpsSubTargetItem("studio_gift", 1);
    sys.AddFpsSubTargetItemCostume("studio_gift", "acs_head_ribbon_02", 1.0);
    sys.AddFpsSubTargetItemCostume("studio_gift", "acs_neck_choker_02", 0.5);
    sys.AddFpsSubTarget("studio_bird");
    sys.SetFpsSubTargetModel("studio_bird", "fps/subtarget/studio_bird.mdl", "bird_ring");
    sys.AddFpsSubTargetMotion("studio_bird", "fps/subtarget/studio_bird_turn.anm", 0);
    sys.AddFpsSubTargetMotion("studio_bird", "fps/subtarget/studio_bird_flap.anm", 1);
    sys.SetFpsSubTargetStartPosition("studio_bird", -1.1 * m, 1.2 * m, -1.0 * m);
    sys.SetFpsSubTargetMove("studio_bird", 4000, 1.1 * m, 1.2 * m, -1.0 * m, 0);
    sys.SetFpsSubTargetScore("studio_bird", 300);
    sys.SetFpsSubTargetItem("studio_bird", "studio_gift");
    sys.SetFpsSubTargetTiming("studio_bird", 16000, 10000, 1.0);
    sys.SetFpsSubTargetRingScale("studio_bird", 0.01);
    for (local level = 1; level <= 3; level++) {
        for (local pose = 1; pose <= 3; pose++) sys.AddFpsSubTargetGroup(level, pose, "studio_bird");
    }
}

// Her voices: kind, player, fixed, tension, file, first face of the voice's face set. The pose voices come at
// intervals (standing, at level 1, also as she sways to the side), the event voices cut the one she speaks.
// She keeps a room of her own in every situation: the camera walks round her figure as she poses, not
// through her.
function HeroineRoom() {
    for (local level = 1; level <= 4; level++) {
        for (local pose = 1; pose <= 3; pose++) sys.SetFpsStageExclusiveCollision(level, pose, "fps/stage/heroine_figure.mdl");
    }
}

function StudioVoices() {
    local voices = [
        [1, "stand", 0, 0, "voice/fps/studio_stand_a", "default"], [1, "stand", 0, 0, "voice/fps/studio_stand_b", "default"],
        [1, "stand_sway", 1, 1, "voice/fps/studio_sway", "smile"], [2, "sit", 0, 0, "voice/fps/studio_sit", "default"],
        [3, "lie", 0, 0, "voice/fps/studio_lie", "sleepy"], [5, "pose", 0, 0, "voice/fps/studio_pose", "surprised"],
        [7, "levelup", 0, 0, "voice/fps/studio_levelup", "joy"], [8, "tension", 0, 0, "voice/fps/studio_tension", "joy"],
        [14, "down", 0, 0, "voice/fps/studio_down", "tired"],
        [36, "timeup", 0, 0, "voice/fps/studio_timeup_great", "joy"], [37, "timeup", 0, 0, "voice/fps/studio_timeup_great", "joy"],
        [38, "timeup", 0, 0, "voice/fps/studio_timeup_good", "smile"], [39, "timeup", 0, 0, "voice/fps/studio_timeup_good", "smile"],
        [40, "timeup", 0, 0, "voice/fps/studio_timeup", "calm"], [41, "timeup", 0, 0, "voice/fps/studio_timeup", "calm"],
        [42, "rank", 0, 0, "voice/fps/studio_rank_high", "joy"], [43, "rank", 0, 0, "voice/fps/studio_rank_high", "joy"],
        [44, "rank", 0, 0, "voice/fps/studio_rank_high", "joy"], [45, "rank", 0, 0, "voice/fps/studio_rank_low", "tired"],
        [46, "rank", 0, 0, "voice/fps/studio_rank_low", "tired"], [47, "rank", 0, 0, "voice/fps/studio_rank_low", "tired"]];
    sys.ClearFpsPlayVoice();
    foreach (v in voices) {
        local kind = v[0];
        if (v[2] == 1) {
            sys.AddFpsFixedPlayVoice(kind, v[1], 1.0, 25, 35, 15, 45);
            sys.SetFpsPlayVoiceMotionType(kind, v[1], 1);
        } else if (kind <= 3) {
            sys.AddFpsAutoPlayVoice(kind, v[1], 0.8, kind == 1 ? 4000 : 5000);
        } else {
            sys.AddFpsAutoPlayVoice(kind, v[1], 1.0, 0);
        }
        if (v[3] > 0) sys.SetFpsPlayVoiceTension(kind, v[1], v[3]);
        sys.AddFpsPlayVoiceDetails(kind, v[1], v[4], kind > 3 ? 1 : 0, 10);
    }
    // The face set of each voice (a first definition stays), and the default faces of each level.
    sys.ClearFpsVoice();
    local replies = [["voice/fps/talk_reply_a", "smile"], ["voice/fps/talk_reply_b", "wink"]];
    foreach (set in [voices, replies]) {
        foreach (v in set) {
            local file = v.len() == 2 ? v[0] : v[4];
            local face = v.len() == 2 ? v[1] : v[5];
            sys.BeginFpsFaceSetting();
            sys.AddFpsFace(face, 0);
            if (face == "joy") sys.AddFpsFaceEffect("blush", 500, 0.8, 0);
            sys.EndFpsFaceSetting(file);
        }
    }
    sys.ClearFpsDefaultFace();
    foreach (d in [[1, "calm"], [1, "smile"], [2, "smile"], [2, "joy"], [3, "joy"], [3, "wink"]]) sys.AddFpsDefaultFace(d[0], d[1]);
}

// The story's pace, after StudioShoot: the command meter fills in 100 frames of play and a talk fills the
// tension, so two talks reach the highest level and the bonus follows the last take; the vital drains 0.25 a
// frame, so that a full meter outlasts a minute of play and only shots too early or too late (and no break)
// wear it out; the bird turns up once 35 s of play are left, halfway through the first studio take.
function StoryPace() {
    sys.SetParameter_Communication_AddOfFrame(10.0);
    sys.SetParameter_Tension_AddOfTalk(1000.0);
    sys.SetParameter_Vital_SubOfFrame(0.25);
    sys.SetFpsSubTargetTiming("studio_bird", 35000, 25000, 1.0);
}

// The camera of a take, after StudioShoot: the ready phase starts it 6 units (63 cm) nearer her and draws it back
// to its place, so it stands 7 m in front of her (1 m before the room's wall), a long lens framing her as 45
// degrees do from 2.5 m. Sitting and lying (the ring's poses) it comes to 5.5 m, lower, so that she sits or
// lies above the HUD's bar. Its flights are made for that lens: the opening ends where the ready phase starts,
// the level-up glides across her from afar, and the end of the take shows her beside the result's table.
function TakeCamera() {
    local m = kStageMetre;
    sys.SetFpsCameraFov(17.0);
    sys.SetFpsPlayerMoveLimit(8.0 * m);
    sys.SetFpsPlayerMoveLimitBonus(8.0 * m);
    // Per pose: height and distance in metres, pitch in degrees (down).
    local poses = [[1.0, 7.0, 0.0], [0.65, 5.5, 1.0], [1.0, 5.5, 6.0]];
    for (local level = 1; level <= 4; level++) {
        for (local pose = 1; pose <= 3; pose++) {
            local p = poses[pose - 1];
            sys.SetFpsCameraInitialPosition(level, pose, 0.0, p[0] * m, -p[1] * m);
            sys.SetFpsCameraInitialPose(level, pose, 0.0, p[2]);
        }
    }
    sys.ClearFpsCameraOpeningMotion();
    sys.ClearFpsCameraLevelUpMotion();
    sys.ClearFpsCameraFinishedMotion();
    sys.ClearFpsCameraGameOverMotion();
    sys.AddFpsCameraOpeningMotion("fps/camera/take_open.mdl", "take_open", 0);
    sys.AddFpsCameraLevelUpMotion("fps/camera/take_levelup.mdl", "take_levelup", 0);
    sys.AddFpsCameraFinishedtMotion("fps/camera/take_finish.mdl", "take_finish", 1);
    sys.AddFpsCameraGameOverMotion("fps/camera/take_finish.mdl", "take_finish", 1);
}

// The camera of the free shooting mode, after StudioShoot: the 45-degree lens at her height in each pose, so that
// she stands, sits (on the seat) or lies whole inside the picture's area (above the HUD's bar): standing 3.3 m
// away at 85 cm, sitting 2.8 m away at 90 cm looking down 4 degrees, lying 2.2 m away at 75 cm looking down 12
// degrees.
function FreeCamera() {
    local m = kStageMetre;
    local poses = [[0.85, 3.3, 0.0], [0.9, 2.8, 4.0], [0.75, 2.2, 12.0]];
    for (local level = 1; level <= 3; level++) {
        for (local pose = 1; pose <= 3; pose++) {
            local p = poses[pose - 1];
            sys.SetFpsCameraInitialPosition(level, pose, 0.0, p[0] * m, -p[1] * m);
            sys.SetFpsCameraInitialPose(level, pose, 0.0, p[2]);
        }
    }
}

// Her poses in the free shooting mode, after StudioShoot: at level 1 three of each kind, the action panel's 01,
// 02 and 03 in the order of their entries, each a motion of its own. Standing: swaying, her hands on her hips,
// her hands behind her head. Sitting on the seat: upright with her hands on her knees, leaning back on her hands
// with her feet to one side, bent forward with her chin on her hands. Lying: on her front propped on her elbows,
// on her side propped on an elbow, on her back with her knees up.
function FreePoses() {
    local kinds = [[1, "stand", ["studio_stand_a", "studio_stand_hips", "studio_stand_head"]],
                   [2, "sit", ["studio_sit", "studio_sit_back", "studio_sit_chin"]],
                   [3, "lie", ["studio_lie", "studio_lie_side", "studio_lie_back"]]];
    foreach (kind in kinds) {
        sys.ClearFpsMotion(1, kind[0]);
        foreach (i, motion in kind[2])
            sys.AddFpsMotion(1, kind[0], kind[1] + "0" + (i + 1), "fps/motion/" + motion + ".anm", "fps/motion/studio_box_a.anm", 1);
    }
}

// The story's studio take: the studio shoot of a minute at the story's pace, long enough for a first shoot to
// find the targets, talk on the command ring and reach the bonus.
function StoryStudioTake(take) {
    StudioShoot(take, 60000);
    StoryPace();
    TakeCamera();
}

// Shoots take `take` of a shoot, `setUp(take)` filling the shooting mode first. In the take the player may ask
// for it again from its start (Y) or to go back to the dress-up screen (U): the first sets the same take up and
// shoots it again, the second opens the dress-up screen (the story's menu unlocked again after it) and returns
// false, so that the caller starts its shoot again from its first take in the new clothes. True once the take
// has ended by itself (its result closed).
// Before a take the story's picture goes to black (as a change of screen does, in 320 ms), so that the take
// opens from black and never over the story's scene, whose heroine would stand beside the shoot's; the story's
// picture comes back when the shoot is over.
function ShootTake(take, setUp) {
    ::shootCover <- Sprite("shootcover");
    shootCover.CreateColorRGB(0, 0, 1024, 576, 0, 0, 0);
    shootCover.SetPriority(1000);
    local ended = true;
    while (true) {
        setUp(take);
        shootCover.Fade(320, 1000, 0, 1);
        suspend();
        CallScreen("FPS");
        if (IsRetryFPS()) {
            print("take " + take + ": again");
            continue;
        }
        if (IsReturnCooridnate()) {
            print("take " + take + ": back to the dress-up screen");
            ended = false;
        }
        break;
    }
    ::shootCover = null;
    if (!ended) {
        LoadHeroine();
        CallScreen("COORDINATE");
        LockMenu(false);
    }
    return ended;
}

// The travel agency's summer shoot: `take` of two, 40 s of play each, a short opening flight (1 s) and a short
// ready phase; no bonus and no bird. Its captions name its own episode and the place planned for the take; at
// the beach (by day or in the evening) it plays on the beach set, else in the studio.
function SummerShoot(take) {
    StudioShoot(take, 40000);
    StoryPace();
    TakeCamera();
    local caption = "media/cg/sys/fps/caption/";
    sys.SetFpsParameterEpisode(caption + "episode_summer.png");
    // Place 1 is the beach; time 3 the evening.
    if (GetLocationPlace(take) == 1) {
        local evening = GetLocationTime(take) == 3;
        sys.SetFpsParameterPlaceTime(caption + (evening ? "place_beach_evening.png" : "place_beach_day.png"));
        dofile("media/script/shoot_beach.nut");
        BeachStage(evening);
    }
    sys.SetFpsParameterReadyTime(500);
    sys.ClearFpsCameraOpeningMotion();
    sys.AddFpsCameraOpeningMotion("fps/camera/summer_open.mdl", "summer_open", 0);
    sys.SetFpsBonusEnabled(0);
    sys.ClearFpsSubTargetGroup();
}
