// Global script functions of the costume database and the heroine model: removal values, extension-pack
// costumes, the skin colour and the heroine's impression reactions.
#pragma once

namespace Tavimora::ScriptApi {

// What a take earns when no outer wear (kind 3) or no shoes (kind 7) are worn.
void SetRemovedCoordinateParameter_Outer(int mainstream, int subculture, int active, int passive, float client1,
                                         float client2, float client3);
void SetRemovedCoordinateParameter_Foot(int mainstream, int subculture, int active, int passive, float client1,
                                        float client2, float client3);
// Enables the extension-pack costumes: at once when true, else only once an ending has been cleared.
void SetEnabledExtensionCoordiante(bool force);
void AttachSkinColor(const char* name);
void ClearImpressAction();
void AddImpressMotion(int threshold, const char* motion, int unused, int wait);
void AddImpressFace(int threshold, const char* face, int duration);
void AddImpressEffect(int threshold, const char* effect, int duration, float weight, int easing, int delay);

}  // namespace Tavimora::ScriptApi
