// 拡張パック ex_stage: the stage dress goes with hair and skin, and keeps her hip under it, like the demo's own set
// costume.
// Inserted into sys_coordinate.nut at the marker of the extension rules.
costumes.SetCoordinateRule("ex_stage", "31ヘア", 1);
costumes.SetCoordinateRule("ex_stage", "41スキン", 1);
costumes.SetCoordinateRule("ex_stage", "51パンツ", 1);
