// The demo's clients as its scenario registers them (demo/media/script/lib.nut, RegisterWorld): who asks, for
// what, and the request in their words, which their request cards show. Keep the two in step.
#pragma once

#include <cstdint>

namespace DemoLook {

struct DemoClient {
    std::uint32_t number;
    const char* name;
    const char* title;
    const char* request;
};

inline constexpr DemoClient kDemoClients[] = {
    {11, "編集者", "雑誌の撮影", "スタジオで、春らしい写真を一枚。"},
    {12, "旅行会社", "夏の広告", "海辺で、元気な夏の写真を。"},
};

// The client of that number, or null for a client the scenario does not register.
inline const DemoClient* FindDemoClient(std::uint32_t number) {
    for (const DemoClient& c : kDemoClients)
        if (c.number == number) return &c;
    return nullptr;
}

}  // namespace DemoLook
