// 拡張パック ex_stage: ステージドレス。
// Inserted into sys_coordinate.nut at the marker of the extension costumes, where `costumes` is the TavimoraSys object.
costumes.AddExCostumeParameter("16エクストラ", "9010_ステージドレス", "ex_stage");
costumes.AddExCostumeParameterDesign("16エクストラ", "9010_ステージドレス", "ex_stage", "ex_stage");
costumes.AddExCostumeParameterColor("16エクストラ", "9010_ステージドレス", "ex_stage", "ex_stage", "ex_stage_00a");
costumes.AddCostumeParameterMainstream("16エクストラ", "9010_ステージドレス", "ex_stage", "ex_stage_00a", 4);
costumes.AddCostumeParameterClient1("16エクストラ", "9010_ステージドレス", "ex_stage", "ex_stage_00a", 0.5);
