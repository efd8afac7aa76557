// "NAMING": the player types the family name and the given name through the input method; the screen draws
// them (and the composition in progress, its converted clause in red) with the system font, and a button
// confirms both. Opened by the title menu or, while a name is still empty, by the script.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "app/task.h"

namespace Korvo {
class IInputMethod;
}

namespace Tavimora {

enum NamingFocus { kNamingFirst = 0, kNamingSecond = 1, kNamingButton = 2 };

class CTaskNaming : public CTask {
public:
    static constexpr std::size_t kImeBufferSize = 128;

    explicit CTaskNaming(CApp* app);
    ~CTaskNaming() override;

    Korvo::LRESULT WindowProc(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam,
                              Korvo::LPARAM lparam) override;
    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override;

    int GetFocus() const { return focus_; }
    const std::string& GetFirstField() const { return first_; }
    const std::string& GetSecondField() const { return second_; }
    int IsComposing() const { return composing_; }
    std::string GetComposition() const { return std::string(composition_, compositionLength_); }
    Gamelib::CSpriteButton* GetConfirmButton() const { return button_; }
    Gamelib::CSprite* GetCaret() const { return caret_; }
    Gamelib::CSprite* GetPanel() const { return panel_; }
    Gamelib::CSprite* GetFrame() const { return frame_; }

    // A committed text as a name: double-byte characters only, at most six; empty when it holds a half-width
    // character or a byte no character starts with.
    static std::string ScanName(const char* text, std::size_t length);

private:
    void ReleaseAll();
    void DrawComposition(int x);
    // Reads one of the input method's strings into a buffer, keeping its length (never past the buffer).
    std::size_t ReadString(unsigned index, char* buffer);

    int end_ = 0;
    Gamelib::CSprite* frame_ = nullptr;
    Gamelib::CSprite* panel_ = nullptr;
    Gamelib::CSpriteButton* button_ = nullptr;
    Gamelib::CSprite* caret_ = nullptr;
    Korvo::IInputMethod* context_ = nullptr;
    std::string first_;
    std::string second_;
    int focus_ = kNamingFirst;
    std::map<std::string, Gamelib::CSound*> sounds_;

    // The input method's state as its messages leave it.
    char result_[kImeBufferSize + 1] = {};
    std::size_t resultLength_ = 0;
    char composition_[kImeBufferSize + 1] = {};
    std::size_t compositionLength_ = 0;
    unsigned char attributes_[kImeBufferSize] = {};
    int composing_ = 0;
};

}  // namespace Tavimora
