// Writes the story's clip (media/cg/movie/ep01_clip.ogv): the heroine in the studio, in what she wears there, as
// the engine draws her, rendered through the engine's own graphics device from the generated models and backdrop,
// while the camera moves in on her and she waves, with a sound track of the demo's tones. Runs after the
// demo-media and model generators, whose files it reads.
//
//   clip_generator MEDIA_DIR
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "clip_music.h"
#include "engine_parts.h"
#include "graphics/triangle_raster.h"
#include "heroine/demo/demo_units.h"
#include "heroine/demo/demo_wardrobe.h"
#include "korvo/korvo.h"
#include "ogv_writer.h"
#include "story_media.h"

namespace clip_generator {
namespace {

namespace fs = std::filesystem;

// Drawn on the game's virtual screen, then shrunk to the clip's size four pixels to one (which smooths every
// edge): 24 pictures a second for three seconds, and the sound at the demo's rate.
constexpr int kScreenWidth = 1024, kScreenHeight = 576;
constexpr int kShrink = kScreenWidth / StoryMedia::kClipWidth;
static_assert(kScreenWidth == StoryMedia::kClipWidth * kShrink && kScreenHeight == StoryMedia::kClipHeight * kShrink);
constexpr int kFramesPerSecond = StoryMedia::kClipFramesPerSecond;
constexpr int kFrames = StoryMedia::kClipFrames;
constexpr int kClipMs = kFrames * 1000 / kFramesPerSecond;
constexpr int kSampleRate = 44100;

// The demo heroine with the pieces of her body that garments may hide, dressed as the story meets her in the
// studio (Tavimora::Demo::kFirstOutfit), and two of her motions.
constexpr const char* kBody = "media/3d/st/lumira/lumira_base.mdl";
constexpr const char* kLimbs = "media/3d/st/lumira/lumira_limbs.mdl";
constexpr const char* kMotions[] = {"media/3d/motion/idle.anm", "media/3d/motion/wave.anm"};
// She waves from here on (seconds), then stands at ease again.
constexpr float kWaveAt = 1.2f;

// The camera of the story's studio (field of view 20 degrees, centimetres, where she stands at the story's scale),
// from a full-length view in from her left to her head and shoulders, easing in and out.
constexpr float kFieldOfView = 20.0f * 0.017453292f, kNear = 1.0f, kFar = 2000.0f;
struct Shot {
    Korvo::Vector3D eye, target;
};
const Shot kFrom{{-120.0f, 100.0f, -720.0f}, {0.0f, 92.0f, 0.0f}};
const Shot kTo{{35.0f, 142.0f, -300.0f}, {0.0f, 131.0f, 0.0f}};
// The backdrop grows and slides a little against the camera's way, so that it lies behind her.
constexpr float kBackdropGrowth = 0.12f, kBackdropSlide = -48.0f;
// Grown about the screen's middle, it reaches past each side by half its growth: more than it slides.
static_assert(kScreenWidth * kBackdropGrowth / 2.0f > -kBackdropSlide);

float Ease(float t) { return t * t * (3.0f - 2.0f * t); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Korvo::Vector3D Mix(const Korvo::Vector3D& a, const Korvo::Vector3D& b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}

// BT.601 video range from 8-bit R, G, B, in integers (the engine's movie player turns it back).
std::uint8_t Luma(int r, int g, int b) { return std::uint8_t(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8)); }
std::uint8_t Blue(int r, int g, int b) { return std::uint8_t(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8)); }
std::uint8_t Red(int r, int g, int b) { return std::uint8_t(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8)); }

// The frame (B, G, R, A rows) shrunk to the clip's size, as a 4:2:0 picture.
Picture Shrink(const std::uint8_t* bits, int pitch) {
    constexpr int w = StoryMedia::kClipWidth, h = StoryMedia::kClipHeight;
    std::vector<std::array<int, 3>> rgb(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::array<int, 3> sum{};
            for (int dy = 0; dy < kShrink; ++dy) {
                const std::uint8_t* p = bits + (y * kShrink + dy) * pitch + x * kShrink * 4;
                for (int dx = 0; dx < kShrink; ++dx, p += 4) {
                    sum[0] += p[2];
                    sum[1] += p[1];
                    sum[2] += p[0];
                }
            }
            for (int& c : sum) c = (c + kShrink * kShrink / 2) / (kShrink * kShrink);
            rgb[std::size_t(y) * w + x] = sum;
        }
    }
    Picture picture;
    picture.y.resize(std::size_t(w) * h);
    picture.cb.resize(std::size_t(w / 2) * (h / 2));
    picture.cr.resize(picture.cb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) picture.y[i] = Luma(rgb[i][0], rgb[i][1], rgb[i][2]);
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            std::array<int, 3> sum{};
            for (int k = 0; k < 4; ++k) {
                const std::array<int, 3>& c = rgb[std::size_t(2 * y + k / 2) * w + std::size_t(2 * x + k % 2)];
                for (int j = 0; j < 3; ++j) sum[std::size_t(j)] += c[std::size_t(j)];
            }
            for (int& c : sum) c = (c + 2) / 4;
            picture.cb[std::size_t(y) * (w / 2) + x] = Blue(sum[0], sum[1], sum[2]);
            picture.cr[std::size_t(y) * (w / 2) + x] = Red(sum[0], sum[1], sum[2]);
        }
    }
    return picture;
}

// Attaches a part file to the model; false when it cannot be loaded.
bool Attach(Korvo::IGraphics* graphics, Korvo::IModel* model, const std::string& path) {
    Korvo::IModel* part = graphics->LoadModel(path.c_str());
    const bool attached = part && model->Attach(part) == 0;
    if (part) part->Release();
    return attached;
}

// Dresses her in a garment of the wardrobe in its first colour, as the game puts a part on her: the part's file,
// and its colour picture on each of its materials but those of her skin, which keep her body's.
bool Wear(Korvo::IGraphics* graphics, Korvo::IModel* model, const std::string& key) {
    const std::string folder = std::string(Tavimora::Demo::kCoordinateFolder) + key + "/";
    if (!Attach(graphics, model, folder + key + ".mdl")) return false;
    Korvo::ITexture* colour = graphics->LoadTexture((folder + key + "_00a.png").c_str(), 1, 0);
    if (!colour) return false;
    const std::string file = key + ".mdl";
    char mesh[128], material[128];
    for (int i = 0; i < model->GetMeshCount(file.c_str()); ++i) {
        model->GetMeshName(file.c_str(), i, mesh, sizeof mesh);
        for (int j = 0; j < model->GetMaterialCount(file.c_str(), mesh); ++j) {
            model->GetMaterialName(file.c_str(), mesh, j, material, sizeof material);
            const std::string name = material;
            const bool skin = name.find("body") != std::string::npos || name.find("leg_skin") != std::string::npos ||
                              name.find("hip") != std::string::npos;
            if (!skin) model->SetTexture(file.c_str(), mesh, material, colour);
        }
    }
    colour->Release();
    return true;
}

// Draws the clip's pictures through the engine; empty when the models or the backdrop cannot be loaded.
std::vector<Picture> RenderPictures(Korvo::IGraphics* graphics, std::uint32_t& now) {
    std::vector<Picture> pictures;
    Korvo::IModel* model = graphics->LoadModel(kBody);
    Korvo::ITexture* backdrop = graphics->LoadTexture((std::string("media/") + StoryMedia::kBackground).c_str(), 1, 0);
    Korvo::ITexture* frame = graphics->CreateRenderTarget(-1, -1);
    Korvo::ISprite* sprite = backdrop ? graphics->CreateSprite(backdrop, 0, 0, 0, 0, 0) : nullptr;
    Korvo::IScene* scene = graphics->GetScene();
    Korvo::ICamera* camera = scene ? scene->CreateCamera() : nullptr;
    bool ready = model && sprite && frame && camera && Attach(graphics, model, kLimbs);
    for (const char* key : Tavimora::Demo::kFirstOutfit) ready = ready && Wear(graphics, model, key);
    for (const char* motion : kMotions) ready = ready && model->LoadAnimation(motion) == 0;
    Korvo::ISceneModel* heroine = ready ? scene->CreateSceneModel(model) : nullptr;
    if (heroine) {
        const float story = Tavimora::Demo::kStoryScale;
        heroine->SetWorldMatrix(Korvo::Matrix4x4::Scaling(story, story, story));
        const int idle = heroine->FindMotion("idle"), wave = heroine->FindMotion("wave");
        int playing = idle;
        bool waved = false;
        heroine->PlayMotion(idle);
        for (int i = 0; i < kFrames; ++i) {
            now = 1000 + std::uint32_t(i * 1000 / kFramesPerSecond);
            const float seconds = float(i) / float(kFramesPerSecond);
            if (!waved && seconds >= kWaveAt) {
                waved = true;
                heroine->SetMotionBlend(1.0f);
                heroine->PlayMotion(playing = wave);
            } else if (playing == wave && heroine->IsMotionEnd(wave)) {
                heroine->SetMotionBlend(1.0f);
                heroine->PlayMotion(playing = idle);
            }
            heroine->UpdateMotion(playing);
            heroine->Animate(1);
            const float s = Ease(float(i) / float(kFrames - 1));
            camera->SetProjection(kFieldOfView, kNear, kFar);
            camera->SetLookAt(Mix(kFrom.eye, kTo.eye, s), Mix(kFrom.target, kTo.target, s), {0.0f, 1.0f, 0.0f});
            camera->Update();

            graphics->BeginFrame();
            // A sprite turns and scales about its origin, the middle of its picture: the backdrop grows about the
            // middle of the screen and still covers all of it after its slide.
            const float scale = 1.0f + kBackdropGrowth * s;
            using Korvo::Matrix4x4;
            const Matrix4x4 place =
                Matrix4x4::Scaling(scale, scale, 1.0f) * Matrix4x4::Translation(kBackdropSlide * s, 0, 0);
            sprite->Begin();
            sprite->SetTransform(place, Tavimora::Rect<float>(0, 0, kScreenWidth, kScreenHeight),
                                 Tavimora::Color(255, 255, 255, 255));
            sprite->SetFilter(1);
            sprite->End();
            sprite->Draw();
            scene->Begin();
            sprite->Render();
            heroine->Draw();
            scene->Render();
            scene->End();
            graphics->EndFrame();

            if (graphics->CopyScreenToTexture(frame, 0) < 0 || frame->Lock(0, 0, 0) < 0) {
                pictures.clear();
                break;
            }
            pictures.push_back(Shrink(frame->GetBits(), frame->GetPitch()));
            frame->Unlock();
        }
        heroine->Release();
    }
    if (camera) camera->Release();
    if (sprite) sprite->Release();
    if (frame) frame->Release();
    if (backdrop) backdrop->Release();
    if (model) model->Release();
    return pictures;
}

}  // namespace
}  // namespace clip_generator

int main(int argc, char** argv) {
    using namespace clip_generator;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MEDIA_DIR\n", argv[0]);
        return 2;
    }
    const fs::path media = fs::absolute(argv[1]);
    const fs::path clip = media / StoryMedia::kClip;
    // The engine reads "media/..." from the folder that holds the media, as the game does.
    if (chdir(media.parent_path().c_str()) != 0) {
        std::fprintf(stderr, "clip_generator: cannot enter %s\n", media.parent_path().c_str());
        return 1;
    }
    // One raster thread: the build runs other work beside it, and the CPU time is what it costs.
    Korvo::Engine::SetRasterBands(1);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    Korvo::IFileSystem* files = Korvo::Engine::CreateFileSystem();
    Korvo::IFileLoader* loader = nullptr;
    if (files && files->AddArchive("media/3d.qar") >= 0 && files->AddArchive("media/cg.qar") >= 0)
        loader = Korvo::Engine::CreateFileLoader(files);
    std::uint32_t now = 1000;
    Korvo::IGraphics* graphics = nullptr;
    if (renderer && loader) {
        Korvo::Engine::GraphicsConfig config;
        config.renderer = renderer;
        config.width = kScreenWidth;
        config.height = kScreenHeight;
        config.loader = loader;
        config.clock = [&now] { return now; };
        graphics = Korvo::Engine::CreateGraphicsDevice(config);
    }
    std::vector<Picture> pictures;
    if (graphics) pictures = RenderPictures(graphics, now);
    if (graphics) graphics->Release();
    if (loader) loader->Release();
    if (files) files->Release();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
    if (int(pictures.size()) != kFrames) {
        std::fprintf(stderr, "clip_generator: the studio and the heroine cannot be drawn from %s\n", media.c_str());
        return 1;
    }
    const ClipFormat format{StoryMedia::kClipWidth, StoryMedia::kClipHeight, kFramesPerSecond, kSampleRate};
    if (!WriteOgv(clip, format, pictures, ClipMusic(kSampleRate, kClipMs))) {
        std::fprintf(stderr, "clip_generator: cannot write %s\n", clip.c_str());
        return 1;
    }
    return 0;
}
