#include "fps/demo/fps_demo_voices.h"

#include <cstring>

#include "fps/task_fps.h"

namespace Tavimora {

namespace {

// Her replies to the player's talk lines and the faces they put on.
const struct {
    const char* file;
    const char* face;
} kReplyFaces[] = {{"voice/fps/talk_reply_a", "smile"}, {"voice/fps/talk_reply_b", "wink"}};

}  // namespace

void FillStudioVoices(CTaskFPS* task) {
    CFpsVoiceManager* voices = task->GetVoiceManager();
    voices->ClearPlayVoice();
    for (const StudioVoice& v : kStudioVoices) {
        if (v.fixed) {
            // She speaks as she sways to the side; the pose's other voices keep quiet around it.
            if (voices->AddFixedPlayVoice(v.kind, v.player, 1.0f, 25, 35, 15, 45) == 0)
                voices->SetPlayVoiceMotionType(v.kind, v.player, 1);
        } else if (v.kind <= 3) {
            voices->AddAutoPlayVoice(v.kind, v.player, 0.8f, v.kind == 1 ? 4000 : 5000);
        } else {
            voices->AddAutoPlayVoice(v.kind, v.player, 1.0f, 0);
        }
        if (v.tension) voices->SetPlayVoiceTension(v.kind, v.player, v.tension);
        // An event's voice cuts the one she is speaking.
        voices->AddPlayVoiceDetails(v.kind, v.player, v.file, v.kind > 3 ? 1 : 0, 10);
    }

    task->ClearVoice();
    auto faceSet = [&](const char* file, const char* face) {
        task->BeginFaceSetting();
        task->AddFace(face, 0);
        if (std::strcmp(face, "joy") == 0) task->AddFaceEffect("blush", 500, 0.8f, 0, 0);
        task->EndFaceSetting(file);
    };
    for (const StudioVoice& v : kStudioVoices) faceSet(v.file, v.face);
    for (const auto& reply : kReplyFaces) faceSet(reply.file, reply.face);
    task->ClearDefaultFace();
    for (const StudioDefaultFace& d : kStudioDefaultFaces) task->AddDefaultFace(d.level, d.face);
}

}  // namespace Tavimora
