// IGraphics over an SDL renderer: each frame is drawn into a canvas of the virtual size; EndFrame keeps a copy
// of it as the last finished frame (for screen copies and screenshots) and, windowed, presents it scaled.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ref_counted.h"
#include "engine_parts.h"
#include "graphics/picture_cache.h"
#include "graphics/render_context.h"
#include "graphics/text_renderer.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

class Scene;
class Texture;
struct ModelContext;
class PhysicsWorld;

class GraphicsDevice final : public RefCounted<IGraphics> {
public:
    explicit GraphicsDevice(const GraphicsConfig& config);
    // False when the canvas cannot be made; the factory then gives null.
    bool Open();

    void BeginFrame() override;
    void EndFrame() override;
    IScene* GetScene() override;
    ITexture* LoadTexture(const char* path, int flagA, int flagB) override;
    ITexture* LoadTextureArea(const char* path, const Point2D<int>& pictureSize, const Rect<int>& area) override;
    ITexture* CreateRenderTarget(int width, int height) override;
    ITexture* CreateTexture(int width, int height) override;
    ISprite* CreateSprite(ITexture* texture, int a, int b, int c, int d, int e) override;
    IColorRect* CreateColorRect(int a, int b) override;
    IMaskSprite* CreateMaskSprite(ITexture* texture, int a) override;
    ISceneSprite* CreateSceneSprite(int a, ITexture* texture) override;
    int CopyScreenToTexture(ITexture* target, int flags) override;
    int FillTexture(ITexture* texture, const Color& colour) override;
    int CreateFont(const char* face, int size, const char* key) override;
    int DrawText(const char* key, const Point2D<int>& p, const Color& colour, const char* text) override;
    // A preload: the picture is decoded now and its pixels stay in the picture cache, whatever its budget,
    // until RemoveTextureCache (no texture is made).
    int AddTextureCache(const char* path, int a, int b) override;
    int RemoveTextureCache(const char* path) override;
    // Models (src/engine/model/graphics_models.cpp).
    IModel* LoadModel(const char* path) override;
    IScenePhysics* CreatePhysics(int capacity) override;
    void BeginPhysicsPrepare() override {}
    void EndPhysicsPrepare() override {}
    // Every instance whose sync is on runs `step` milliseconds of its chains with the pose held.
    void StepPhysics(float step) override;
    int SaveScreenshot(const char* path, const Point2D<int>& size, int flags, const Rect<int>* area) override;
    // The whole last frame at a path of this system, taken byte for byte.
    int SaveScreenshotAt(const std::string& systemPath, const Point2D<int>& size);
    void SetSpriteMode(int mode) override { spriteMode_ = mode; }
    void SetDrawState(int state) override { drawState_ = state; }

private:
    ~GraphicsDevice() override;
    // Hands the file's bytes to `use` (whose answer is returned): read through the loader (archives, then the
    // folder fallback) and used in the loader's own buffer; an absolute path, which the loader refuses, is read
    // from the disk directly (the game reloads its own screenshots that way). False with `error` set when the
    // file cannot be read.
    using FileUse = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;
    bool ReadFile(const std::string& path, const FileUse& use, std::string& error);
    // The decoded picture of the file as it is now: from the picture cache while the file holds the bytes it
    // was decoded from, decoded (and kept) otherwise. Null with the reason in `error`.
    std::shared_ptr<const DecodedImage> Picture(const std::string& path, bool pin, std::string& error);
    // A picture texture of the file (models' textures too); null with a message.
    Texture* Load(const std::string& path);
    // The areas of one picture file asked for since it was last decoded (defined in the .cpp).
    class AreaBatch;
    struct Area {
        Texture* texture;
        Rect<int> area;
    };
    // Decodes the picture's rows down to the lowest area into the areas' textures.
    void DecodeAreas(const std::string& path, const Point2D<int>& pictureSize, const std::vector<Area>& areas);
    void Present();
    // Software window: the last frame into the window surface, copied when the window is the canvas's size and
    // scaled otherwise; only what changed since the frame before, unless the window must be drawn again.
    void PresentSurface();
    // Notes the window events after which the whole window must be drawn again (shown, exposed, resized).
    static int WatchWindow(void* device, SDL_Event* event);

    GraphicsConfig config_;
    std::shared_ptr<RenderContext> context_;
    TextRenderer text_;
    Scene* scene_ = nullptr;
    // Decoded pictures, up to this many bytes (ten 1024 x 1024 sheets), and the texel buffers of picture
    // textures that went away. A quarter of it, the largest picture kept, takes 2048 x 1024 sheets but no
    // glyph page (2048 x 1260 and more): a font keeps its pages itself, a cached copy would only be a second
    // one, so a page is decoded straight into its texture.
    static constexpr std::size_t kPictureCacheBytes = 40u << 20;
    static constexpr std::size_t kSpareTexelBytes = 16u << 20;
    PictureCache pictures_{kPictureCacheBytes};
    std::shared_ptr<TexelPool> spareTexels_ = std::make_shared<TexelPool>(kSpareTexelBytes);
    bool inFrame_ = false;
    // The batch of each picture file that has areas waiting for their first use.
    std::map<std::string, std::weak_ptr<AreaBatch>> areaBatches_;
    // What models loaded through this device read files, make textures and keep time with.
    std::shared_ptr<ModelContext> models_;
    // The physics objects made by CreatePhysics, stepped by StepPhysics.
    std::shared_ptr<PhysicsWorld> physics_;
    int spriteMode_ = 0;
    int drawState_ = 0;
    // The window surface's pixels seen as ARGB8888, for the linear stretch.
    SDL_Surface* view_ = nullptr;
    // The window surface the last frame was presented into and its size; whether it must be drawn whole.
    SDL_Surface* presentedTo_ = nullptr;
    int presentedW_ = 0, presentedH_ = 0;
    std::atomic<bool> drawWhole_{true};
    bool watching_ = false;
};

}  // namespace Korvo::Engine
