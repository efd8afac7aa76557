// Script class Model: its constructor and methods, in the order of its method table.
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/model.h"

namespace Tavimora::ScriptApi {

// Builds the script-side Model class by pairing member functions of the C++ Model with script
// names through one chained ScriptClassDef. RegisterClasses calls it third, after TavimoraSys and
// AdvSys, and nothing is returned. The function holds no state of its own: it only hands method
// pointers to the binding layer. Each script call then lands in the bound member, so behaviour is
// changed in Model and only the visible names and their order are changed here.
void RegisterModel() {
    using SquirrelBind::Model;
    // The constructor is bound first and as a static method, while the rest are bound as members.
    // The string is the name scripts use, and it need not match the C++ name: SetPositionXYZ,
    // SetPriorityValue and SetEraseFlag appear as SetPosition, SetPriority and SetErase. Renaming
    // a string therefore breaks scripts, while renaming a member does not.
    SquirrelBind::ScriptClassDef<Model>("Model")
        .StaticMethod(&Model::Construct, "constructor")
        .Method(&Model::LoadModel, "LoadModel")
        .Method(&Model::LoadEmotion, "LoadEmotion")
        .Method(&Model::LoadMotion, "LoadMotion")
        .Method(&Model::LoadMesh, "LoadMesh")
        .Method(&Model::SetMeshVisible, "SetMeshVisible")
        .Method(&Model::EraseMesh, "EraseMesh")
        .Method(&Model::AttachCoordinate, "AttachCoordinate")
        .Method(&Model::RemoveCoordinate, "RemoveCoordinate")
        .Method(&Model::RemoveExtraCoordinate, "RemoveExtraCoordinate")
        .Method(&Model::Remake, "Remake")
        .Method(&Model::EraseMotion, "EraseMotion")
        .Method(&Model::SetMotion, "SetMotion")
        .Method(&Model::AddMotion, "AddMotion")
        .Method(&Model::SetLayerMotion, "SetLayerMotion")
        .Method(&Model::AddLayerMotion, "AddLayerMotion")
        .Method(&Model::SetMotionSpeed, "SetMotionSpeed")
        .Method(&Model::SetMotionLoop, "SetMotionLoop")
        .Method(&Model::InitFace, "InitFace")
        .Method(&Model::MakeFace, "MakeFace")
        .Method(&Model::SetFace, "SetFace")
        .Method(&Model::AddFace, "AddFace")
        .Method(&Model::SetChangeFaceSpeed, "SetChangeFaceSpeed")
        .Method(&Model::FaceEffect, "FaceEffect")
        .Method(&Model::AddFaceEffect, "AddFaceEffect")
        .Method(&Model::AnimColorUV, "AnimColorUV")
        .Method(&Model::AnimBumpUV, "AnimBumpUV")
        .Method(&Model::Move, "Move")
        .Method(&Model::Scale, "Scale")
        .Method(&Model::Rotate, "Rotate")
        .Method(&Model::SetPositionXYZ, "SetPosition")
        .Method(&Model::SetPriorityValue, "SetPriority")
        .Method(&Model::WaitMotion, "WaitMotion")
        .Method(&Model::SwitchMotion, "SwitchMotion")
        .Method(&Model::Spin, "Spin")
        .Method(&Model::FocusFace, "FocusFace")
        .Method(&Model::AddFocusFace, "AddFocusFace")
        .Method(&Model::FocusEye, "FocusEye")
        .Method(&Model::AddFocusEye, "AddFocusEye")
        .Method(&Model::FaceLookAt, "FaceLookAt")
        .Method(&Model::SetEraseFlag, "SetErase")
        .Method(&Model::SetDiffuse, "SetDiffuse");
}

}  // namespace Tavimora::ScriptApi
