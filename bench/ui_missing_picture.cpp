// A screen's request for a picture the media do not have, as a control that names one makes it every frame:
// the first request looks at every place the picture may be; the ones after it should cost a lookup.
#include <benchmark/benchmark.h>

#include "headless_app.h"
#include "ui/ui_resource.h"

namespace {

void BM_MissingPictureRequest(benchmark::State& state) {
    HeadlessApp headless;
    Tavimora::CApp* app = headless.Get();
    if (!app) {
        state.SkipWithError("start-up failed");
        return;
    }
    Tavimora::CUiResource resource;
    resource.app = app;
    resource.SetFolder(0, "media/cg/sys/cos/");
    resource.SetFolder(1, "media/cg/sys/");
    Tavimora::Rect<float> rect;
    resource.FindTexture("answer/not_drawn", &rect);  // the one report
    for (auto _ : state) benchmark::DoNotOptimize(resource.FindTexture("answer/not_drawn", &rect));
    resource.ReleaseTextures();
}
BENCHMARK(BM_MissingPictureRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
