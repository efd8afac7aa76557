// 体験版の材質とテクスチャの設定。
// Built once per run of the game (a restart to the title skips this file). Extension packs add theirs at the
// marker.

local materials = TavimoraSys("materials");

// The heroine's face and eyes: soft light, no culling of the eyelashes.
materials.AddModelParameter("lumira_base", "base_body", "head_normal");
materials.SetModelParameterDiffuse("lumira_base", "base_body", "head_normal", 1.0, 1.0, 0.97, 0.95);
materials.SetModelParameterAmbient("lumira_base", "base_body", "head_normal", 0.4, 1.0, 0.95, 0.95);
materials.SetModelParameterToonEdge("lumira_base", "base_body", "head_normal", 0.002, 0.3, 0.2, 0.2);
materials.AddModelParameter("lumira_base", "base_body", "eye_ncl1_2");
materials.SetModelParameterCullingMode("lumira_base", "base_body", "eye_ncl1_2", 0);
materials.SetModelParameterAlphaBoundary("lumira_base", "base_body", "eye_ncl1_2", 128);

// The tights: a darker shadow on the knit.
materials.AddTextureParameter("media/3d/st/lumira/coordinate/leg_tights/leg_tights_00a.png");
materials.SetTextureParameterShadow("leg_tights_00a", 0.2, 0.15, 0.25, 0.6);
materials.SetTextureParameterShadow("leg_tights_00b", 0.25, 0.2, 0.2, 0.5);

// Materials and textures of the extension packs.
//!extra_texture!//
