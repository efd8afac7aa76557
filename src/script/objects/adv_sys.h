// "AdvSys": the story script's handle on the adventure system. It holds the script on a click or a time,
// tweens the adventure camera and the light, sets the scene's post effects, runs the choice menu and owns
// the text-wait icon the text windows place; it also switches click-cancel mode and slides the system
// buttons. One per scenario, a child of the adventure task, always named "AdvSys".
#pragma once

#include <string>

#include "app/task.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"
#include "script/objects/sqrl_object.h"

namespace Tavimora {
class CTaskAdv;
}

namespace Tavimora::SquirrelBind {

class CAdvTextIcon;
class CAdvChoice;
class CAdvCommunicationMode;

class AdvSys : public SqrlObject, public CTaskObject {
public:
    static constexpr const char* kName = "AdvSys";
    static constexpr int kTopPriority = 99999999;

    // The object is named "AdvSys" whatever name the script gives.
    AdvSys(CApp* app, const std::string& name);
    ~AdvSys() override;

    static int Construct(const char* name, HSQUIRRELVM vm);

    // Script methods.
    int Init();
    void WaitKey();
    void WaitTime(int ms);
    void SetCameraProjection(float fov, float nearZ, float farZ);
    void SetCameraPose(int ms, float pitch, float yaw, float roll, int easing, int loop);
    void MoveCamera(int ms, int x, int y, int z, int easing, int loop);
    void SetLightPosition(int ms, float x, float y, float z, int easing, int loop);
    void SetLightDirection(int ms, float x, float y, float z, int easing, int loop);
    void SetParameter_HDRBloom(float a, float b, float c);
    void SetParemeter_DOF(float a, float b);
    void SetParemeter_ToneMapping(float a, float b, float c);
    void SetSoftFocusEnablePriority(int priority);
    void SetSoftFocusPower(float a, float b);
    void NormalChoiceInit(int count);
    void NormalChoiceCreate(const char* text, int button);
    void NormalChoiceStart();
    int NormalChoiceEnd();
    // The interaction mode.
    void SetTavimoraModeTextState(float speed, int waitMs);
    void InitCommunication(const char* variable, const char* texture);
    void SetCommunicationText(int value, int x, int y, int sx, int sy, int w, int h);
    void SetCommunicationTouch(int value, const char* part);
    void SetCommunicationLook(int value, const char* part);
    void SetCommunicationKiss(int value, const char* part);
    void PutCommunicationText(int key);
    void EndCommunication();
    int IsActionTavimoraMode();
    void SetClickCancelMode(int on);
    int IsClickCancel();
    void MoveSystemButton(int ms, int y, int easing);

    // Task-object part.
    int IsBusy() override;
    int Update() override;
    int Render() override;

    CAdvTextIcon* GetTextIcon() const { return icon_; }
    CAdvChoice* GetChoice() const { return choice_; }
    CAdvCommunicationMode* GetCommunicationMode() const { return communication_; }
    int GetWaitKey() const { return waitKey_; }
    unsigned GetWaitTime() const { return waitTime_; }
    const Gamelib::CAction<Korvo::Vector4D>& GetLightPositionTween() const { return lightPosition_; }
    const Gamelib::CAction<Korvo::Vector4D>& GetLightDirectionTween() const { return lightDirection_; }
    const Gamelib::CAction<Korvo::Vector3D>& GetCameraPositionTween() const { return cameraPosition_; }
    const Gamelib::CAction<Korvo::Vector3D>& GetCameraPoseTween() const { return cameraPose_; }

private:
    CTaskAdv* AdvTask();
    // ms, shortened to a 32nd in skip mode.
    unsigned TweenDuration(int ms) const;
    Korvo::IScene* Scene() const;
    void AddPartCommand(int kind, int value, const char* part);

    int waitKey_ = 0;
    unsigned waitTime_ = 0;
    Gamelib::CAction<Korvo::Vector4D> lightPosition_;
    Gamelib::CAction<Korvo::Vector4D> lightDirection_;
    Gamelib::CAction<Korvo::Vector3D> cameraPosition_;
    Gamelib::CAction<Korvo::Vector3D> cameraPose_;
    CAdvTextIcon* icon_ = nullptr;
    CAdvChoice* choice_ = nullptr;
    CAdvCommunicationMode* communication_ = nullptr;
};

}  // namespace Tavimora::SquirrelBind
