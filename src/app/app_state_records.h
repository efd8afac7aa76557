// The records the system state keeps and stores in the system files.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "heroine/costume_constants.h"

namespace Tavimora {

// The player's settings as "config.dat" stores them (the play time is the total at the time of writing).
struct ConfigDatRecord {
    std::int32_t autoWait = 2500;  // ms
    float textSpeed = 0.5f;
    float bgmVolume = 0.6f;
    float seVolume = 0.5f;
    float voiceVolume = 0.7f;
    std::int32_t fullScreen = 0;
    std::int32_t skipUnread = 0;
    std::int32_t readTextColored = 1;
    std::int32_t bgmOn = 1;
    std::int32_t seOn = 1;
    std::int32_t voiceOn = 1;
    std::int32_t screenWidth = 1024;
    std::int32_t screenHeight = 576;
    std::int32_t displayOption = 1;
    std::int32_t showFps = 0;
    std::int32_t mouseYInverted = 0;
    std::int32_t mouseXInverted = 0;
    std::int32_t shutterSound = 1;
    float mouseRotateSpeed = 1.0f;
    std::int32_t freeShootingOption = 1;
    std::string firstName;
    std::string lastName;
    std::string imageFolder;
    std::int32_t playTime = 0;  // ms
    bool operator==(const ConfigDatRecord&) const = default;
};

// The graphics values in "graphics.dat" order; the defaults are those of quality preset 1.
struct GraphicsDatRecord {
    std::int32_t frameRate = 60;
    std::int32_t multiSample = 4;
    std::int32_t effects = 1;
    std::int32_t sceneMode = 2;
    std::int32_t sceneBufferSize = 2048;
    std::int32_t sceneOptionA = 1;
    std::int32_t sceneOptionB = 1;
    std::int32_t sceneLevel = 2;
    std::int32_t spare = 1;
    bool operator==(const GraphicsDatRecord&) const = default;
};

struct LocationRecord {
    std::int32_t timesThisTurn = 0;  // time codes open in the current turn, 0 = closed
    std::int32_t newFlag = 0;
    std::int32_t openCount = 0;
    std::int32_t timeBits = 0;            // time codes ever opened
    std::int32_t timeFlags[4] = {0, 0, 0, 0};  // per time code 1, 2, 4, 8: ever open then
};

struct TakeLocation {
    std::string place;
    std::int32_t placeId = 0;  // 1..8
    std::int32_t timeId = 0;   // 1..4
};

struct EndingRecord {
    std::int32_t id = 0;
    std::string name;
    std::string text;
};

struct ClientRecord {
    std::int32_t id = 0;
    std::string texts[6];
    std::int32_t values[3] = {0, 0, 0};  // requested costume values
    std::int32_t baseScore = 0;
};

// Best results of a client; the three bests compare as unsigned, the rank code 1 "SS" .. 6 "D".
struct AchievedClientRecord {
    std::uint32_t id = 0;
    std::uint32_t combo = 0;
    std::uint32_t clientScore = 0;
    std::uint32_t score = 0;
    std::uint32_t rank = 0;
    bool operator==(const AchievedClientRecord&) const = default;
};

struct SaveIndexRecord {
    std::int32_t slot = 0;
    std::string episodePicture;
    std::string savePointPicture;
    std::string positionPicture;
    std::int32_t playTime = 0;  // ms
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

using ReadTable = std::map<std::string, std::set<std::int32_t>>;
using MyCoordinateTable = std::map<std::int32_t, CoordinateSet>;
using LocationTable = std::map<std::string, LocationRecord>;
using PoseTable = std::map<std::string, std::map<std::int32_t, std::map<std::int32_t, std::int32_t>>>;
using SaveIndex = std::map<std::int32_t, SaveIndexRecord>;

// A "location.dat" entry: the groups of a place that are stored.
struct LocationDatEntry {
    std::string place;
    std::int32_t openCount = 0;
    std::int32_t timeFlags[4] = {0, 0, 0, 0};
    std::int32_t timeBits = 0;
};

// A "motion.dat" entry.
struct MotionDatEntry {
    std::string place;
    std::int32_t level = 0;
    std::int32_t pose = 0;
    std::int32_t unlocked = 0;
};

}  // namespace Tavimora
