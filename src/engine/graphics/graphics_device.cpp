/*
 * Joins the render context, the picture cache and the makers of textures and sprites behind one
 * device. A frame goes from BeginFrame to EndFrame, which has the context finish it and then, if
 * configured, shows it through the window's surface or the SDL renderer. Pictures come from the
 * loader or the disk through ReadFile, are decoded, and are copied into textures that own their
 * texels. Textures for areas of a picture are handed out empty and filled later, all those in one
 * batch from a single pass over the file.
 */
#include "graphics/graphics_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "os/os.h"
#include "common/faults.h"
#include "common/loader_read.h"
#include "files/disk.h"
#include "files/path.h"
#include "graphics/color_rect.h"
#include "graphics/image_decoder.h"
#include "graphics/mask_sprite.h"
#include "graphics/screenshot.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "model/model_data.h"
#include "scene/scene.h"

namespace Korvo::Engine {

GraphicsDevice::GraphicsDevice(const GraphicsConfig& config)
    : config_(config),
      context_(std::make_shared<RenderContext>(config.renderer, config.width, config.height, config.surface)) {}

GraphicsDevice::~GraphicsDevice() {
    // The watch holds a bare pointer to this device, so it is removed before anything is torn
    // down.
    if (watching_) SDL_DelEventWatch(WatchWindow, this);
    // Models may outlive the device: their later loads decode on their own.
    if (models_) models_->loadPicture = nullptr;
    if (scene_ != nullptr) scene_->Release();
    // Closed explicitly, because objects made by the device share the context and can keep it
    // alive after the device. ColorRect::Render, for one, then finds it closed and draws nothing.
    context_->Close();
    // This frees only the surface's header; the pixels belong to the window's surface.
    if (view_ != nullptr) SDL_FreeSurface(view_);
}

bool GraphicsDevice::Open() {
    if (config_.width <= 0 || config_.height <= 0 || !context_->Open()) return false;
    scene_ = new Scene();
    // Only PresentSurface reads the flag that the watch raises, so the watch is needed only where
    // frames are shown that way.
    if (config_.present && config_.window != nullptr && context_->LastFrameSurface() != nullptr) {
        SDL_AddEventWatch(WatchWindow, this);
        watching_ = true;
    }
    return true;
}

// Does no drawing itself, since SDL may call an event watch from another thread. It raises
// drawWhole_, and the next PresentSurface takes and clears it.
int GraphicsDevice::WatchWindow(void* device, SDL_Event* event) {
    auto* self = static_cast<GraphicsDevice*>(device);
    // The type is tested first because the window member of the event union is meaningful only for
    // window events.
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(self->config_.window)) return 0;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: self->drawWhole_ = true; break;
        default: break;
    }
    return 0;
}

void GraphicsDevice::BeginFrame() {
    if (!context_->IsOpen()) return;
    SDL_Renderer* renderer = context_->Renderer();
    SDL_SetRenderTarget(renderer, context_->Canvas());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // The value is the same opaque black in ARGB order. The renderer clears the canvas itself only
    // when ClearLater answers false.
    if (!context_->ClearLater(0xFF000000u)) SDL_RenderClear(renderer);
    inFrame_ = true;
}

void GraphicsDevice::EndFrame() {
    if (!context_->IsOpen()) return;
    inFrame_ = false;
    // Present shows the context's last frame, so the current one has to be finished before it.
    context_->FinishFrame();
    if (config_.present) Present();
}

void GraphicsDevice::Present() {
    // A frame held as a surface never goes through the renderer; without a window there is nowhere
    // to show it.
    if (context_->LastFrameSurface() != nullptr) {
        if (config_.window != nullptr) PresentSurface();
        return;
    }
    SDL_Renderer* renderer = context_->Renderer();
    SDL_Texture* frame = context_->LastFrameTexture();
    int outW = 0, outH = 0;
    // SDL reports the size of the current target, so the window has to become the target before
    // the size is asked for.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // Letterboxed: the largest rectangle of the canvas's shape that fits, centred (the input maps the mouse
    // back by the same rule).
    const float scale = std::min(float(outW) / float(context_->Width()), float(outH) / float(context_->Height()));
    // A canvas of 800 x 600 in an output of 1920 x 1080 has scale min(2.4, 1.8) = 1.8, so it
    // covers 1440 x 1080 with 240 pixels free on each side.
    const float w = float(context_->Width()) * scale, h = float(context_->Height()) * scale;
    const SDL_FRect dst{(float(outW) - w) / 2.0f, (float(outH) - h) / 2.0f, w, h};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // The back buffer's contents are undefined after a present, so the bars have to be painted
    // black every time.
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
    SDL_RenderCopyF(renderer, frame, nullptr, &dst);
    SDL_RenderPresent(renderer);
    // Whatever is drawn before the next BeginFrame then lands on the canvas again and not in the
    // window.
    SDL_SetRenderTarget(renderer, context_->Canvas());
}

void GraphicsDevice::PresentSurface() {
    // Asked for on every call, because SDL invalidates the surface when the window changes size.
    SDL_Surface* window = SDL_GetWindowSurface(config_.window);
    SDL_Surface* frame = context_->LastFrameSurface();
    // Returning before drawWhole_ is taken leaves a pending full redraw for a later call.
    if (window == nullptr || window->w <= 0 || window->h <= 0) return;
    // The window shows the frame before unless it is a new surface or was shown again: then only the rows
    // that changed are presented, and nothing when none did.
    const bool whole = drawWhole_.exchange(false) || window != presentedTo_ || window->w != presentedW_ ||
                       window->h != presentedH_;
    // The rows form a half-open range from first up to but not including end; the whole frame is
    // the default.
    int first = 0, end = frame->h;
    if (!whole) {
        context_->ChangedRows(first, end);
        if (first >= end) return;
    }
    // The size is remembered along with the pointer, since a new surface may be allocated at the
    // address of the old one.
    presentedTo_ = window, presentedW_ = window->w, presentedH_ = window->h;
    const Uint32 format = window->format->format;
    // ARGB8888 and RGB888 (XRGB8888) share a byte layout.
    const bool sameLayout = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    // Pixels have to replace those in the window; with blending on, the frame's alpha would mix in
    // what was shown before.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (window->w == frame->w && window->h == frame->h) {
        const SDL_Rect band{0, first, frame->w, end - first};
        // Copying bytes needs equal layouts and pixels that are reachable without a lock. It goes
        // row by row because the two pitches may differ.
        if (sameLayout && !SDL_MUSTLOCK(window)) {
            for (int y = first; y < end; ++y)
                std::memcpy(static_cast<std::uint8_t*>(window->pixels) + static_cast<std::size_t>(y) * window->pitch,
                            static_cast<const std::uint8_t*>(frame->pixels) + static_cast<std::size_t>(y) * frame->pitch,
                            static_cast<std::size_t>(frame->w) * 4);
        } else {
            // SDL writes the clipped rectangle back into its destination argument, so a copy is
            // passed and band stays intact for the update below.
            SDL_Rect to = band;
            SDL_BlitSurface(frame, &band, window, &to);
        }
        SDL_UpdateWindowSurfaceRects(config_.window, &band, 1);
        return;
    }
    // Letterboxed: the largest rectangle of the canvas's shape that fits, centred, in whole pixels, scaled
    // whole (a filtered band would blend with rows outside it).
    const float scale = std::min(float(window->w) / float(frame->w), float(window->h) / float(frame->h));
    // Rounded to the nearest pixel and kept at 1 or more, so that a very narrow window does not
    // give an empty rectangle. A frame of 800 x 600 in a window of 1366 x 768 becomes 1024 x 768,
    // placed at x = 171.
    const int w = std::max(1, int(float(frame->w) * scale + 0.5f)), h = std::max(1, int(float(frame->h) * scale + 0.5f));
    SDL_Rect dst{(window->w - w) / 2, (window->h - h) / 2, w, h};
    if (whole) {
        const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
        // Top, bottom, left and right. The right and bottom bars take what is left over, so an odd
        // remainder leaves no gap: 343 spare columns divide into 171 and 172.
        const SDL_Rect bars[4] = {{0, 0, window->w, dst.y},
                                  {0, dst.y + h, window->w, window->h - dst.y - h},
                                  {0, dst.y, dst.x, h},
                                  {dst.x + w, dst.y, window->w - dst.x - w, h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, black);
    }
    if (sameLayout) {
        // Stretch with linear filtering straight into the window's pixels.
        if (view_ == nullptr || view_->pixels != window->pixels || view_->w != window->w || view_->h != window->h) {
            // The view only borrows the window's pixels, so it is made anew whenever their address
            // or size changes.
            if (view_ != nullptr) SDL_FreeSurface(view_);
            // Labelled ARGB8888 even for an RGB888 window, because the stretch accepts only
            // surfaces of equal format.
            view_ = SDL_CreateRGBSurfaceWithFormatFrom(window->pixels, window->w, window->h, 32, window->pitch,
                                                       SDL_PIXELFORMAT_ARGB8888);
        }
        if (view_ == nullptr || SDL_SoftStretchLinear(frame, nullptr, view_, &dst) != 0)
            SDL_BlitScaled(frame, nullptr, window, &dst);
    } else {
        SDL_BlitScaled(frame, nullptr, window, &dst);
    }
    // The bars were painted only for a full redraw; otherwise updating the picture's rectangle is
    // enough.
    if (whole) {
        SDL_UpdateWindowSurface(config_.window);
    } else {
        SDL_UpdateWindowSurfaceRects(config_.window, &dst, 1);
    }
}

IScene* GraphicsDevice::GetScene() {
    if (scene_ == nullptr) return nullptr;
    if (ShouldFail("GetScene")) {
        std::fprintf(stderr, "graphics: GetScene fails (injected fault)\n");
        return nullptr;
    }
    // The device keeps its own reference and adds none for the caller.
    return scene_;
}

// Hands the file's bytes to use, and answers false if either the reading or use fails. On the disk
// path the bytes live only until use returns, so a callback must copy what it wants to keep.
bool GraphicsDevice::ReadFile(const std::string& path, const FileUse& use, std::string& error) {
    // A file of this system (the data folder's screenshot) is read from the disk, its path converted as every
    // path that reaches the disk is; the game's media come through the loader. Whatever the path names, only a
    // regular file that a picture could fill is read.
    const std::string systemPath = ToNativePath(path);
    // The test is made on the converted path, but the loader gets the path as it was given.
    // Without a loader, relative paths are read from the disk too.
    if (config_.loader != nullptr && (systemPath.empty() || systemPath.front() != '/'))
        return ReadThroughLoader(config_.loader, path, use, error);
    std::vector<char> bytes;
    switch (ReadDiskFile(systemPath, kPictureReadLimit, &bytes, error)) {
        case ReadResult::kNotFound: error = "not found"; return false;
        case ReadResult::kFailed: error = "it " + error; return false;
        case ReadResult::kRead: break;
    }
    // The buffer's last byte is not passed on as picture data.
    return use(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 1);
}

// Gives a shared decoded picture, or null with the reason in error. With pin set, the size test is
// skipped and the picture is offered to the cache however large its file is.
std::shared_ptr<const DecodedImage> GraphicsDevice::Picture(const std::string& path, bool pin, std::string& error) {
    if (ShouldFail("LoadTexture", path)) {
        error = "injected fault";
        return nullptr;
    }
    std::shared_ptr<const DecodedImage> picture;
    ReadFile(path, [&](const std::uint8_t* bytes, std::size_t size) {
        // A file this large decodes to more than the cache keeps: it is not even looked for.
        const bool cached = pin || size <= pictures_.Budget() / 4;
        // The lookup takes a fingerprint of the bytes as well as the path, so the file is read
        // even when its picture is held; a hit saves only the decoding.
        const FileFingerprint file = cached ? Fingerprint(bytes, size) : FileFingerprint{};
        if (cached) picture = pictures_.Find(path, file);
        if (!picture) {
            auto image = std::make_shared<DecodedImage>();
            if (!DecodeImage(bytes, size, *image, error)) return false;
            picture = std::move(image);
        }
        // Called after a hit as well, so that a request to pin also reaches a picture that was
        // already held.
        if (cached) pictures_.Keep(path, file, picture, pin);
        return true;
    }, error);
    // The answer of ReadFile is not needed: picture is set only by a cache hit or a complete
    // decode.
    return picture;
}

// Fills a new texture in one of three ways: from a cached picture, from a fresh decode that the
// cache then keeps, or by decoding straight into the locked texture. The lambdas all set the one
// local texture, so that a failure at any point is cleaned up in one place at the end.
Texture* GraphicsDevice::Load(const std::string& path) {
    std::string error;
    Texture* texture = nullptr;
    // Each texture has texels of its own: it may change them through Lock.
    auto copy = [&](const DecodedImage& picture) {
        texture = Texture::CreateBlankPicture(context_, picture.width, picture.height, spareTexels_.get());
        if (texture == nullptr || texture->Lock(0, 0, 0) != 0) return false;
        // A single copy works only because both sides hold rows of width * 4 bytes with no
        // padding.
        std::memcpy(texture->GetBits(), picture.bgra.data(), picture.bgra.size());
        texture->Unlock();
        return true;
    };
    bool loaded = false;
    if (ShouldFail("LoadTexture", path)) {
        error = "injected fault";
    } else {
        loaded = ReadFile(path, [&](const std::uint8_t* bytes, std::size_t size) {
            // A file this large decodes to more than the cache keeps: it is not even looked for.
            const bool cached = pictures_.Keeps(size);
            const FileFingerprint file = cached ? Fingerprint(bytes, size) : FileFingerprint{};
            if (cached) {
                if (const std::shared_ptr<const DecodedImage> picture = pictures_.Find(path, file)) return copy(*picture);
            }
            // A picture the cache keeps is decoded into a buffer of its own and copied into the texture; a larger
            // one (a glyph page) straight into the texture, so that it is held once.
            auto image = std::make_shared<DecodedImage>();
            const bool decoded = DecodeImageInto(bytes, size, [&](int width, int height) -> std::uint8_t* {
                // Computed in std::size_t, since the product can pass the range of int: 32768 x
                // 32768 x 4 is 4,294,967,296.
                const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
                // The decoded size is tested besides the file's, because a small file can hold a
                // large picture: 2000 x 1500 takes 12,000,000 bytes however well it is compressed.
                if (cached && pictures_.Keeps(count)) {
                    image->bgra.resize(count);
                    image->width = width;
                    image->height = height;
                    return image->bgra.data();
                }
                texture = Texture::CreateBlankPicture(context_, width, height, spareTexels_.get());
                return texture != nullptr && texture->Lock(0, 0, 0) == 0 ? texture->GetBits() : nullptr;
            }, error);
            // A texture exists at this point only if the decoder wrote straight into it. It is
            // unlocked even after a failed decode, and the end of Load then releases it.
            if (texture != nullptr) {
                texture->Unlock();
                return decoded;
            }
            if (!decoded) return false;
            pictures_.Keep(path, file, image);
            return copy(*image);
        }, error);
    }
    if (loaded && texture != nullptr) {
        texture->ReturnTexelsTo(spareTexels_);
        return texture;
    }
    // A texture that was made but not filled is released here and never reaches the caller.
    if (texture != nullptr) texture->Release();
    std::fprintf(stderr, "graphics: cannot load the texture %s: %s\n", Os::ConsoleText(path).c_str(),
                 error.empty() ? "no texture can be made" : error.c_str());
    return nullptr;
}

ITexture* GraphicsDevice::LoadTexture(const char* path, int /*flagA*/, int /*flagB*/) {
    // The game asks for "" where a picture is optional: no texture, and nothing to report.
    if (path == nullptr || *path == '\0') return nullptr;
    return Load(path);
}

// Gathers textures that are areas of one picture, so that the file is decoded once for all of
// them. The device's map refers to a batch only weakly; it is the pointer given to Texture::Defer
// that can keep it alive.
class GraphicsDevice::AreaBatch final : public DeferredTexels {
public:
    AreaBatch(GraphicsDevice* device, std::string path, const Point2D<int>& pictureSize)
        : device_(device), path_(std::move(path)), pictureSize_(pictureSize) {}
    const Point2D<int>& PictureSize() const { return pictureSize_; }
    void Add(Texture* texture, const Rect<int>& area) { areas_.push_back({texture, area}); }
    void Fill() override {
        // Taken whole first: a later area of the file starts a batch of its own.
        const std::vector<Area> areas = std::exchange(areas_, {});
        // This comes before DecodeAreas, which locks the same textures: by then none of them
        // counts as waiting any more.
        for (const Area& a : areas) a.texture->Undefer();
        if (auto it = device_->areaBatches_.find(path_); it != device_->areaBatches_.end()) {
            const std::shared_ptr<AreaBatch> listed = it->second.lock();
            // The entry may by now belong to a newer batch for the same path with another picture
            // size, and that one has to stay listed.
            if (!listed || listed.get() == this) device_->areaBatches_.erase(it);
        }
        device_->DecodeAreas(path_, pictureSize_, areas);
    }
    // The list holds bare pointers without references, so a texture that goes away has to be taken
    // out before the next Fill writes to it.
    void Drop(Texture* texture) override {
        std::erase_if(areas_, [texture](const Area& a) { return a.texture == texture; });
    }

private:
    GraphicsDevice* device_;
    std::string path_;
    Point2D<int> pictureSize_;
    std::vector<Area> areas_;
};

// Answers before the file has been read. A missing or broken file therefore shows up only when the
// batch is filled, as a message on stderr and a texture that stays transparent.
ITexture* GraphicsDevice::LoadTextureArea(const char* path, const Point2D<int>& pictureSize, const Rect<int>& area) {
    if (path == nullptr || *path == '\0') return nullptr;
    if (ShouldFail("LoadTexture", path)) {
        std::fprintf(stderr, "graphics: cannot load the texture %s: injected fault\n", Os::ConsoleText(path).c_str());
        return nullptr;
    }
    // The area is checked against the size the caller states; whether the file really has that
    // size is found out in DecodeAreas.
    if (area.x < 0 || area.y < 0 || area.w <= 0 || area.h <= 0 || area.x + area.w > pictureSize.x ||
        area.y + area.h > pictureSize.y) {
        std::fprintf(stderr, "graphics: the area %d x %d at %d, %d lies outside the picture %s of %d x %d\n", area.w,
                     area.h, area.x, area.y, Os::ConsoleText(path).c_str(), pictureSize.x, pictureSize.y);
        return nullptr;
    }
    // Transparent until decoded (the pool's spare buffers hold old texels).
    Texture* texture = Texture::CreateBlankPicture(context_, area.w, area.h);
    if (texture == nullptr) return nullptr;
    // An unknown path gets an empty entry here, whose lock gives null, so it takes the same way as
    // a batch that has expired.
    std::shared_ptr<AreaBatch> batch = areaBatches_[path].lock();
    if (!batch || batch->PictureSize().x != pictureSize.x || batch->PictureSize().y != pictureSize.y) {
        batch = std::make_shared<AreaBatch>(this, path, pictureSize);
        // If the sizes differ, the new batch takes over the entry, and the older one still serves
        // the textures it already has.
        areaBatches_[path] = batch;
    }
    batch->Add(texture, area);
    texture->Defer(batch);
    return texture;
}

// Locks every texture, then goes over the picture's rows once and copies from each row the stretch
// that each area covers.
void GraphicsDevice::DecodeAreas(const std::string& path, const Point2D<int>& pictureSize,
                                 const std::vector<Area>& areas) {
    int rowEnd = 0;
    std::vector<std::uint8_t*> bits;
    for (const Area& a : areas) {
        // One past the last row that any area needs, so rows below it are not asked for. Areas
        // over rows 0 to 63 and 128 to 191 give 192.
        rowEnd = std::max(rowEnd, a.area.y + a.area.h);
        // The two lists run in parallel. A texture that cannot be locked gets null and is passed
        // over, and the others are still filled.
        bits.push_back(a.texture->Lock(0, 0, 0) == 0 ? a.texture->GetBits() : nullptr);
    }
    std::string error;
    bool sized = true;
    const bool read = ReadFile(path, [&](const std::uint8_t* bytes, std::size_t size) {
        return DecodeImageRows(bytes, size, rowEnd, [&](int width, int height, int row, const std::uint8_t* texels) {
            if (width != pictureSize.x || height != pictureSize.y) {
                // The callback returns nothing, so it cannot report the mismatch through
                // DecodeImageRows; the flag carries it out, and no row is copied.
                sized = false;
                return;
            }
            for (std::size_t i = 0; i < areas.size(); ++i) {
                const Rect<int>& r = areas[i].area;
                if (bits[i] == nullptr || row < r.y || row >= r.y + r.h) continue;
                // For an area at 10, 20 of 32 x 8, row 22 goes to byte offset 2 * 32 * 4 = 256,
                // taken from byte 40 of the row, 128 bytes long.
                std::memcpy(bits[i] + static_cast<std::size_t>(row - r.y) * static_cast<std::size_t>(r.w) * 4,
                            texels + static_cast<std::size_t>(r.x) * 4, static_cast<std::size_t>(r.w) * 4);
            }
        }, error);
    }, error);
    // Set only after a successful read, so that a reading or decoding error keeps its own message.
    if (read && !sized) error = "the picture is not of the size its areas were taken from";
    if (!read || !sized) {
        // Nothing half-written is shown.
        for (std::size_t i = 0; i < areas.size(); ++i)
            if (bits[i] != nullptr)
                std::memset(bits[i], 0, static_cast<std::size_t>(areas[i].area.w) * areas[i].area.h * 4);
        std::fprintf(stderr, "graphics: cannot load the texture %s: %s\n", Os::ConsoleText(path).c_str(),
                     error.c_str());
    }
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (bits[i] != nullptr) areas[i].texture->Unlock();
}

ITexture* GraphicsDevice::CreateRenderTarget(int width, int height) {
    if (ShouldFail("CreateRenderTarget")) {
        std::fprintf(stderr, "graphics: CreateRenderTarget fails (injected fault)\n");
        return nullptr;
    }
    // Both values must be -1 to mean the size of the canvas; a single -1 is refused below.
    if (width == -1 && height == -1) {
        width = context_->Width();
        height = context_->Height();
    }
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "graphics: CreateRenderTarget: %dx%d is no size\n", width, height);
        return nullptr;
    }
    // A new target shows the screen as it was last finished, until something draws into it (transparent black
    // when the frame cannot be copied). Before the first frame is finished that is opaque black, which the
    // target gets only when it is first used.
    if (context_->LastFrameIsBlank()) return Texture::CreateFilledTarget(context_, width, height, Color(0, 0, 0, 255));
    Texture* texture = Texture::CreateTarget(context_, width, height, false);
    if (texture != nullptr) {
        texture->MarkChanged();
        if (!context_->CopyLastFrame(texture->Handle())) texture->Fill(Color(0, 0, 0, 0));
    }
    return texture;
}

ITexture* GraphicsDevice::CreateTexture(int width, int height) {
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "graphics: CreateTexture: %dx%d is no size\n", width, height);
        return nullptr;
    }
    return Texture::CreateTarget(context_, width, height);
}

ISprite* GraphicsDevice::CreateSprite(ITexture* texture, int, int, int, int, int) {
    Texture* own = AsTexture(texture);
    // AsTexture gives null for a foreign texture, and the test of texture tells that case from a
    // null argument, which is allowed and makes a sprite without a texture.
    if (texture != nullptr && own == nullptr) {
        std::fprintf(stderr, "graphics: CreateSprite: the texture does not come from this device\n");
        return nullptr;
    }
    return new Sprite(context_, own);
}

IColorRect* GraphicsDevice::CreateColorRect(int, int) { return new ColorRect(context_); }

IMaskSprite* GraphicsDevice::CreateMaskSprite(ITexture* texture, int) {
    Texture* own = AsTexture(texture);
    if (texture != nullptr && own == nullptr) {
        std::fprintf(stderr, "graphics: CreateMaskSprite: the texture does not come from this device\n");
        return nullptr;
    }
    return new MaskSprite(context_, own);
}

// What is copied is the last finished frame, not what has been drawn so far in the current one.
int GraphicsDevice::CopyScreenToTexture(ITexture* target, int /*flags*/) {
    Texture* own = AsTexture(target);
    if (own == nullptr || !own->IsTarget()) {
        std::fprintf(stderr, "graphics: CopyScreenToTexture needs a render target\n");
        return -1;
    }
    own->MarkChanged();
    return context_->CopyLastFrame(own->Handle()) ? 0 : -1;
}

int GraphicsDevice::FillTexture(ITexture* texture, const Color& colour) {
    Texture* own = AsTexture(texture);
    return own != nullptr && own->Fill(colour) ? 0 : -1;
}

int GraphicsDevice::CreateFont(const char* face, int size, const char* key) {
    return text_.CreateFont(face, size, key);
}

int GraphicsDevice::DrawText(const char* key, const Point2D<int>& p, const Color& colour, const char* text) {
    if (!context_->IsOpen()) return -1;
    return text_.DrawText(context_->Renderer(), key, p, colour, text);
}

// Decodes the picture ahead of its use and pins it in the cache, without making a texture.
// RemoveTextureCache undoes the pin.
int GraphicsDevice::AddTextureCache(const char* path, int /*a*/, int /*b*/) {
    if (path == nullptr || *path == '\0') return -1;
    std::string error;
    if (!Picture(path, true, error)) {
        std::fprintf(stderr, "graphics: cannot cache the picture %s: %s\n", Os::ConsoleText(path).c_str(),
                     error.c_str());
        return -1;
    }
    return 0;
}

int GraphicsDevice::RemoveTextureCache(const char* path) {
    // The path is used as given, so it has to be spelled as it was for AddTextureCache.
    return path != nullptr && pictures_.Unpin(path) ? 0 : -1;
}

int GraphicsDevice::SaveScreenshot(const char* path, const Point2D<int>& size, int /*flags*/,
                                   const Rect<int>* area) {
    // A null path becomes an empty one, because a std::string must not be built from null.
    return Engine::SaveScreenshot(*context_, ToNativePath(path != nullptr ? path : ""), size, area);
}

int GraphicsDevice::SaveScreenshotAt(const std::string& systemPath, const Point2D<int>& size) {
    // The path is already in the system's form and is not converted again.
    return Engine::SaveScreenshot(*context_, systemPath, size, nullptr);
}

// The cast is unchecked, so graphics must be null or a device made by CreateGraphicsDevice.
int SaveFrameAt(IGraphics* graphics, const std::string& systemPath, const Point2D<int>& size) {
    return graphics ? static_cast<GraphicsDevice*>(graphics)->SaveScreenshotAt(systemPath, size) : -1;
}

IGraphics* CreateGraphicsDevice(const GraphicsConfig& config) {
    auto* device = new GraphicsDevice(config);
    if (!device->Open()) {
        // Release rather than delete, as for any counted object. The destructor copes with a
        // device that did not open, since it tests the watch flag and the pointers before using
        // them.
        device->Release();
        return nullptr;
    }
    return device;
}

}  // namespace Korvo::Engine
