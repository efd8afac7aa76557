// Drawing: textures, sprites, render targets, the 3-D scene and its cameras, text and screenshots.
// All 2-D positions are on the 1024 x 576 virtual screen.
#pragma once

#include <cstdint>

#include "../value_types.h"
#include "interface.h"
#include "math.h"
#include "model.h"

namespace Korvo {

using Tavimora::Color;
using Tavimora::Rect;

class ITexture : public IInterface {
public:
    // Width and height in texels.
    virtual Point2D<int> GetSize() = 0;
    // 1: four bytes a texel, B G R A.
    virtual int GetFormat() = 0;
    // Gives CPU access to the texels; >= 0 when locked.
    virtual int Lock(int level, int flags, int area) = 0;
    virtual std::uint8_t* GetBits() = 0;
    virtual int GetPitch() = 0;
    virtual void Unlock() = 0;
};

class IMaskSprite;

// A textured quad. Begin, setters, End commit its state; Render draws it later in the frame, in call order.
class ISprite : public IInterface {
public:
    virtual void Begin() = 0;
    // src drawn 1:1 with its top-left at p, tinted by colour (alpha included).
    virtual void SetPosition(const Point2D<int>& p, const Rect<float>& src, const Color& colour) = 0;
    // The src quad (0, 0)-(w, h) placed by world; the origin is the pivot.
    virtual void SetTransform(const Matrix4x4& world, const Rect<float>& src, const Color& colour) = 0;
    // The whole texture placed by world.
    virtual void SetTransformColor(const Matrix4x4& world, const Color& colour) = 0;
    // 0 point sampling, 1 linear.
    virtual void SetFilter(int filter) = 0;
    // 1 alpha blending, 2 additive; other values blend like 1.
    virtual void SetBlendMode(int mode) = 0;
    // Pivot for scaling and rotation, as a fraction of the quad's size.
    virtual void SetOrigin(const Point2D<float>& origin) = 0;
    // Clips by the mask (null: none); holds a reference on it.
    virtual void SetMask(IMaskSprite* mask) = 0;
    virtual void End() = 0;
    virtual void Draw() = 0;
    // Left, top, right, bottom of the transformed quad.
    virtual Rect<float> GetBounds() = 0;
    virtual void Render() = 0;
    virtual ITexture* GetTexture() = 0;
};

// A solid rectangle on the virtual screen, never scaled or rotated. Begin, SetRect, End (or Draw) commit it;
// Render draws it in call order like a sprite.
class IColorRect : public IInterface {
public:
    virtual void Begin() = 0;
    virtual void SetRect(const Rect<int>& rect, const Color& colour) = 0;
    // As ISprite::SetBlendMode.
    virtual void SetBlendMode(int mode) = 0;
    // As ISprite::SetMask.
    virtual void SetMask(IMaskSprite* mask) = 0;
    virtual void End() = 0;
    virtual void Draw() = 0;
    // The argument is not used.
    virtual void Render(int flags) = 0;
};

// A picture placed like a sprite that is never drawn itself: sprites, colour rectangles and other masks that
// attach it (SetMask, which holds a reference) are drawn only where it covers, weighted by its coverage:
// texel alpha x colour alpha, times the coverage of its own mask.
class IMaskSprite : public IInterface {
public:
    virtual void Begin() = 0;
    virtual void SetTransform(const Matrix4x4& world, const Rect<float>& src, const Color& colour) = 0;
    virtual void SetTransformColor(const Matrix4x4& world, const Color& colour) = 0;
    virtual void SetOrigin(const Point2D<float>& origin) = 0;
    virtual void SetMask(IMaskSprite* mask) = 0;
    virtual void End() = 0;
    virtual void Draw() = 0;
    // Draws nothing; kept so that masks are handled like every other 2-D object.
    virtual void Render() = 0;
};

// A movie file (Ogg Theora) played on the engine clock: each frame that CopyFrame asks for is the one due at
// the time since Play, so headless runs see the same frames every time. Its Vorbis sound track, when it has
// one, plays through the sound manager in step with the picture.
class IMovie : public IInterface {
public:
    // 0, or negative when the file cannot be read or is no Theora stream.
    virtual int Open(const char* path) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Starts from the first frame; mode 1 loops, anything else plays once.
    virtual int Play(int mode) = 0;
    virtual void Stop() = 0;
    // Nonzero from Play until the last frame has been shown (never for a loop) or Stop.
    virtual int IsPlaying() = 0;
    // 0..1: the sound track's volume, from now on.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    // Writes the frame due now into the texture (top-left, clipped to its size); negative without a frame.
    virtual int CopyFrame(ITexture* texture) = 0;
};

// A picture placed in the 3-D scene (docs/formats.md, "Scene sprites"): a quad of the given world size that
// always faces the camera, upright, its centre placed by the world matrix. Registered with the scene through
// IScene::AddSceneSprite, whose entry places and draws it frame by frame.
class ISceneSprite : public IInterface {
public:
    // The part of the texture shown (texels) and the colour that tints it (alpha: opacity).
    virtual void SetSource(const Rect<int>& source, const Color& colour) = 0;
    // The sprite's own matrix and the quad's width and height in scene units before any matrix.
    virtual void SetWorldMatrix(const Matrix4x4& world, const Point2D<float>& size) = 0;
    // Commits the settings (they also take effect at once).
    virtual void Draw() = 0;
    virtual ITexture* GetTexture() = 0;
};

// The scene's entry of one scene sprite; it holds a reference on the sprite. Releasing the entry removes the
// sprite from the scene.
class ISceneEntry : public IInterface {
public:
    // Placement in the world, applied after the sprite's own matrix.
    virtual void SetWorldMatrix(const Matrix4x4& world) = 0;
    // As ISprite::SetBlendMode (2 additive, anything else alpha blending).
    virtual void SetBlendMode(int mode) = 0;
    // Kept only.
    virtual void SetOption(int option) = 0;
    // The per-frame step (a sprite has nothing to advance).
    virtual void Update() = 0;
    // Queues the sprite for the next IScene::Render, sorted with the models' triangles.
    virtual void Draw() = 0;
};

// Camera: projection and look-at take effect at Update; the camera updated last is the scene's current one.
class ICamera : public IInterface {
public:
    virtual void SetProjection(float fovRadians, float nearZ, float farZ) = 0;
    virtual void SetLookAt(const Vector3D& eye, const Vector3D& target, const Vector3D& up) = 0;
    virtual void Update() = 0;
    virtual Matrix4x4 GetView() = 0;
    virtual Matrix4x4 GetProjection() = 0;
    // The camera's own placement in the world (the inverse of the view as last updated).
    virtual Matrix4x4 GetCameraMatrix() = 0;
};

// Scene settings record. The game writes the fields by role, in this order, and keeps the rest as reported.
struct CSceneStateDesc {
    int enable = 1;            // enable word
    int mode = 0;              // shadow mode word, 3 or 0
    int bufferSize = 1024;     // shadow texture size, 256..2048
    int largeBuffer = 1;       // 1 when the buffer size is at least 512
    int optionA[2] = {0, 0};   // shadow option A
    int levelFlag = 0;         // shadow level flag
    int optionB = 0;           // shadow option B
    int effects = 1;           // post effects on
    float levelFactor = 1.0f;  // 0, 0.5, 0.75 or 1.0
    int modeCopy = 0;          // the scene mode as set
    float depthOfField[2] = {0.0f, 0.0f};
};

class IScene : public IInterface {
public:
    virtual ICamera* CreateCamera() = 0;
    // Opens a scene pass: 2-D drawn after Begin and before Render stays behind the 3-D.
    virtual void Begin() = 0;
    // Draws every queued scene object with the current camera; the queue empties.
    virtual int Render() = 0;
    virtual void End() = 0;
    virtual void SetMarkWindow(int on) = 0;
    virtual void GetSceneState(CSceneStateDesc& desc) = 0;
    virtual void SetSceneState(const CSceneStateDesc& desc) = 0;
    virtual int ApplySceneState() = 0;
    // A new instance of the model resource, enabled; null (with a message) for null.
    virtual ISceneModel* CreateSceneModel(IModel* model) = 0;
    // Registers physics with the scene (its instances swing); the registration is released to end it.
    virtual IInterface* AddPhysics(IScenePhysics* physics) = 0;
    // Registers a scene sprite; null (with a message) for null or a sprite of another device.
    virtual ISceneEntry* AddSceneSprite(ISceneSprite* sprite) = 0;
    // A virtual-screen point at depth z (0 near, 1 far) into the world, through the current camera.
    virtual Vector3D Unproject(float x, float y, float z) = 0;
    // The light: where it stands and the point it looks at.
    virtual void SetLightPosition(const Vector4D& position) = 0;
    virtual void SetLightTarget(const Vector4D& target) = 0;
    // Post effects of the pass; the values are kept as given.
    virtual void SetBloom(float a, float b) = 0;
    virtual void SetBloomPower(float power) = 0;
    virtual void SetDepthOfField(float a, float b) = 0;
    virtual void SetToneMapping(float a, float b, float c) = 0;
    virtual void SetSoftFocus(float a, float b) = 0;
};

class IGraphics : public IInterface {
public:
    virtual void BeginFrame() = 0;
    // Finishes the frame; it becomes the "last finished frame" for copies and screenshots.
    virtual void EndFrame() = 0;
    // The one scene, owned by the device (no reference is added).
    virtual IScene* GetScene() = 0;
    // PNG, BMP, JPEG or TGA; null when the file cannot be read. The file is read again on every call.
    virtual ITexture* LoadTexture(const char* path, int flagA, int flagB) = 0;
    // An area of a picture file as a texture of the area's size, for a large sheet of which only small parts
    // are shown (glyph pages): its texels are decoded when the texture is first used, in one pass with every
    // other area of the file asked for until then, and the rest of the picture is never held. `pictureSize` is
    // the picture's own (from its header); null when the area lies outside it. A file that turns out unreadable
    // or of another size leaves the texture transparent, with a message.
    virtual ITexture* LoadTextureArea(const char* path, const Point2D<int>& pictureSize, const Rect<int>& area) = 0;
    // (-1, -1) is the virtual screen size. Starts as a copy of the last finished frame.
    virtual ITexture* CreateRenderTarget(int width, int height) = 0;
    virtual ITexture* CreateTexture(int width, int height) = 0;
    // A sprite drawing the texture (null: untextured white).
    virtual ISprite* CreateSprite(ITexture* texture, int a, int b, int c, int d, int e) = 0;
    // A solid colour rectangle (the arguments are not used).
    virtual IColorRect* CreateColorRect(int a, int b) = 0;
    // A mask from the texture (the second argument is not used); null for a texture of another device.
    virtual IMaskSprite* CreateMaskSprite(ITexture* texture, int a) = 0;
    // A picture for the 3-D scene drawing the texture (the first argument is not used); null for a null
    // texture or one of another device.
    virtual ISceneSprite* CreateSceneSprite(int a, ITexture* texture) = 0;
    // The last finished frame into a render target.
    virtual int CopyScreenToTexture(ITexture* target, int flags) = 0;
    virtual int FillTexture(ITexture* texture, const Color& colour) = 0;
    // The system font (a TrueType face) under a key; negative on failure.
    virtual int CreateFont(const char* face, int size, const char* key) = 0;
    // Draws Shift-JIS text literally with its top-left at p.
    virtual int DrawText(const char* key, const Point2D<int>& p, const Color& colour, const char* text) = 0;
    virtual int AddTextureCache(const char* path, int a, int b) = 0;
    virtual int RemoveTextureCache(const char* path) = 0;
    // A model file (glTF binary) as a new model resource; null (with a message) when it cannot be read.
    virtual IModel* LoadModel(const char* path) = 0;
    // Spring chains of models (docs/formats.md): StepPhysics runs the synced instances `step` milliseconds.
    virtual IScenePhysics* CreatePhysics(int capacity) = 0;
    virtual void BeginPhysicsPrepare() = 0;
    virtual void EndPhysicsPrepare() = 0;
    virtual void StepPhysics(float step) = 0;
    // 1 while the game draws the glyphs of a text, 0 otherwise. Glyphs need nothing that other sprites lack
    // (they are point-sampled whole texels like every unscaled sprite), so the device only records the mode.
    virtual void SetSpriteMode(int mode) = 0;
    // The render state set before a script picture is drawn; every state draws alike here, so it is kept only.
    virtual void SetDrawState(int state) = 0;
    // Writes the last finished frame (or the area of it) as a BMP of `size`; negative on failure.
    virtual int SaveScreenshot(const char* path, const Point2D<int>& size, int flags, const Rect<int>* area) = 0;
};

}  // namespace Korvo
