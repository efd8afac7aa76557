/*
 * Passes script calls on to the costume database, the system state and the heroine model, which
 * are looked up afresh through the running application on every call. When the application or the
 * wanted object is absent the call does nothing, so scripts get no sign that a setting was
 * dropped. The impression calls also skip a null name before it reaches the model.
 */
#include "script/api/costume_functions.h"

#include "app/app.h"
#include "app/app_state.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"
#include "heroine/costume_database.h"

namespace Tavimora::ScriptApi {

namespace {

// Null when no application runs, so callers test the result before use.
CAppCoordianteParameter* Costumes() {
    CApp* app = GetApp();
    return app ? app->GetCoordinateParameter() : nullptr;
}

CAppModel* Heroine() {
    CApp* app = GetApp();
    return app ? app->GetModel() : nullptr;
}

}  // namespace

void SetRemovedCoordinateParameter_Outer(int mainstream, int subculture, int active, int passive, float client1,
                                         float client2, float client3) {
    // The part constant is the only thing that separates this from the shoe version; the seven
    // values pass through in the same order.
    if (CAppCoordianteParameter* db = Costumes())
        db->SetRemovedCoordinateParameter(kPartOuter, mainstream, subculture, active, passive, client1, client2, client3);
}

void SetRemovedCoordinateParameter_Foot(int mainstream, int subculture, int active, int passive, float client1,
                                        float client2, float client3) {
    if (CAppCoordianteParameter* db = Costumes())
        db->SetRemovedCoordinateParameter(kPartShoes, mainstream, subculture, active, passive, client1, client2, client3);
}

void SetEnabledExtensionCoordiante(bool force) {
    CApp* app = GetApp();
    // The conditional turns a missing application into a null state, so one test covers both
    // cases.
    if (CAppState* state = app ? app->GetAppState() : nullptr) state->SetEnabledExtensionCoordiante(force ? 1 : 0);
}

void AttachSkinColor(const char* name) {
    if (CAppModel* heroine = Heroine(); heroine && name) heroine->AttachSkinColor(name);
}

void ClearImpressAction() {
    if (CAppModel* heroine = Heroine()) heroine->ClearImpressAction();
}

void AddImpressMotion(int threshold, const char* motion, int unused, int wait) {
    // The cast wraps a negative threshold to a huge unsigned value: -1 becomes 4294967295 with
    // 32-bit integers. The third argument is still handed to the model in its place.
    if (CAppModel* heroine = Heroine(); heroine && motion)
        heroine->AddImpressMotion(static_cast<unsigned>(threshold), motion, unused, wait);
}

void AddImpressFace(int threshold, const char* face, int duration) {
    if (CAppModel* heroine = Heroine(); heroine && face)
        heroine->AddImpressFace(static_cast<unsigned>(threshold), face, duration);
}

void AddImpressEffect(int threshold, const char* effect, int duration, float weight, int easing, int delay) {
    if (CAppModel* heroine = Heroine(); heroine && effect)
        heroine->AddImpressEffect(static_cast<unsigned>(threshold), effect, duration, weight, easing, delay);
}

}  // namespace Tavimora::ScriptApi
