// Set-up rows: the TavimoraSys methods that only check their arguments and hand them to one operation of a
// game table (the shooting task "FPS" and its voice manager, the costume database, the material and the
// texture parameters). A row is
//
//     rows.Fps<[](CTaskFPS& fps, int level, int pose) { fps.ClearMotion(level, pose); }, LevelPose>("ClearFpsMotion");
//
// that is: the table it writes (Fps, Voices, Costumes, Materials, Textures), the operation with the script
// signature as its parameters (int, float, const char*), converting values where the table wants other
// types, the checks of the arguments by position, and the script name. Every row is bound as one
// instantiation of TavimoraSys::SetUp, so no row has a body of its own. A refused call returns at once and
// reports nothing; the table is looked up afresh at every call, after the checks.
#pragma once

#include <tuple>
#include <utility>

#include "app/app.h"
#include "fps/task_fps.h"
#include "heroine/costume_database.h"
#include "heroine/parameter_tables.h"
#include "korvo/korvo.h"
#include "script/binding/script_class.h"
#include "script/objects/tavimora_sys.h"

namespace Tavimora::ScriptApi {

// --- checks -------------------------------------------------------------------------------------------

// The check of one argument. Script integers are compared unsigned (a negative one is refused like a too
// large one), except the talk key and the voice tension, which are compared signed.
enum class Check {
    None,
    Level,          // 1..4: tension levels 1 to 3, 4 for the bonus and special phases
    Pose,           // 1..3
    Grade,          // 0..4: timing grade of a shot
    Take,           // 1..3
    VoiceKind,      // 1..47: a voice set of the voice manager
    TalkKey,        // 1..4, signed
    Tension,        // 1..4, signed
    Group,          // 0..499: a target group of one level and pose
    IntervalStart,  // below the next argument (so never both 0)
};

inline bool Passes(Check check, int value, int next) {
    const auto u = static_cast<unsigned>(value);
    switch (check) {
        case Check::None: return true;
        case Check::Level: return u - 1u < static_cast<unsigned>(CTaskFPS::kLevels);
        case Check::Pose: return u - 1u < static_cast<unsigned>(CTaskFPS::kPoses);
        case Check::Grade: return u <= 4u;
        case Check::Take: return u - 1u < 3u;
        case Check::VoiceKind: return u - 1u < 47u;
        case Check::TalkKey:
        case Check::Tension: return value >= 1 && value <= 4;
        case Check::Group: return u < static_cast<unsigned>(CTaskFPS::kGroups);
        case Check::IntervalStart: return u < static_cast<unsigned>(next);
    }
    return false;
}

// The checks of a row's arguments, first argument first; arguments without a check pass.
template <Check... C>
struct Checks {
    template <typename... P>
    static bool Pass(const P&... arguments) {
        static_assert(sizeof...(C) <= sizeof...(P), "a row checks more arguments than it takes");
        const std::tuple<const P&...> values(arguments...);
        return PassAll(values, std::make_index_sequence<sizeof...(C)>{});
    }

private:
    template <typename Values, std::size_t... I>
    static bool PassAll([[maybe_unused]] const Values& values, std::index_sequence<I...>) {
        return (PassOne<C, I>(values) && ...);
    }
    template <Check check, std::size_t I, typename Values>
    static bool PassOne(const Values& values) {
        if constexpr (check == Check::None) {
            return true;
        } else if constexpr (check == Check::IntervalStart) {
            return Passes(check, std::get<I>(values), std::get<I + 1>(values));
        } else {
            return Passes(check, std::get<I>(values), 0);
        }
    }
};

using NoChecks = Checks<>;
using LevelPose = Checks<Check::Level, Check::Pose>;
using LevelPoseGroup = Checks<Check::Level, Check::Pose, Check::Group>;
using Grade = Checks<Check::Grade>;
using Take = Checks<Check::Take>;
using VoiceKind = Checks<Check::VoiceKind>;
using VoiceKindTension = Checks<Check::VoiceKind, Check::None, Check::Tension>;
using TalkKey = Checks<Check::TalkKey>;
using VoiceInterval = Checks<Check::IntervalStart>;

// --- conversions --------------------------------------------------------------------------------------

// Script colours are three floats; the tables keep them opaque.
inline ColorF Colour(float r, float g, float b) { return ColorF(r, g, b, 1.0f); }
inline Korvo::Vector3D Position(float x, float y, float z) { return Korvo::Vector3D(x, y, z); }
// A timing threshold: per-mille in, read as an unsigned number, share of the alive time out.
inline float Share(int perMille) { return static_cast<float>(static_cast<unsigned>(perMille)) / 1000.0f; }

// --- tables -------------------------------------------------------------------------------------------

template <typename Table>
struct TableOf;
template <>
struct TableOf<CTaskFPS> {
    static CTaskFPS* Find(CTaskSysObject& sys) { return dynamic_cast<CTaskFPS*>(sys.FindTask("FPS")); }
};
template <>
struct TableOf<CFpsVoiceManager> {
    static CFpsVoiceManager* Find(CTaskSysObject& sys) {
        CTaskFPS* fps = TableOf<CTaskFPS>::Find(sys);
        return fps ? fps->GetVoiceManager() : nullptr;
    }
};
template <>
struct TableOf<CAppCoordianteParameter> {
    static CAppCoordianteParameter* Find(CTaskSysObject& sys) {
        return sys.GetApp() ? sys.GetApp()->GetCoordinateParameter() : nullptr;
    }
};
template <>
struct TableOf<CAppModelParameter> {
    static CAppModelParameter* Find(CTaskSysObject& sys) { return sys.GetApp() ? sys.GetApp()->GetModelParameter() : nullptr; }
};
template <>
struct TableOf<CAppTextureParameter> {
    static CAppTextureParameter* Find(CTaskSysObject& sys) {
        return sys.GetApp() ? sys.GetApp()->GetTextureParameter() : nullptr;
    }
};

template <typename Table, typename RowChecks, auto Operation>
struct Row {
    using TableType = Table;
    using ChecksType = RowChecks;
    static constexpr auto kOperation = Operation;
};

namespace detail {

template <typename R, typename Lambda, typename Table, typename... P>
auto MethodOf(void (Lambda::*)(Table&, P...) const) {
    return &SquirrelBind::TavimoraSys::SetUp<R, P...>;
}

}  // namespace detail

// Binds rows on the class being registered.
class SetupRows {
public:
    using Def = SquirrelBind::ScriptClassDef<SquirrelBind::TavimoraSys>;
    explicit SetupRows(Def& def) : def_(def) {}

    template <typename Table, auto Operation, typename RowChecks = NoChecks>
    SetupRows& Bind(const char* name) {
        using R = Row<Table, RowChecks, Operation>;
        def_.Method(detail::MethodOf<R>(&decltype(Operation)::operator()), name);
        return *this;
    }
    template <auto Operation, typename RowChecks = NoChecks>
    SetupRows& Fps(const char* name) { return Bind<CTaskFPS, Operation, RowChecks>(name); }
    template <auto Operation, typename RowChecks = NoChecks>
    SetupRows& Voices(const char* name) { return Bind<CFpsVoiceManager, Operation, RowChecks>(name); }
    template <auto Operation, typename RowChecks = NoChecks>
    SetupRows& Costumes(const char* name) { return Bind<CAppCoordianteParameter, Operation, RowChecks>(name); }
    template <auto Operation, typename RowChecks = NoChecks>
    SetupRows& Materials(const char* name) { return Bind<CAppModelParameter, Operation, RowChecks>(name); }
    template <auto Operation, typename RowChecks = NoChecks>
    SetupRows& Textures(const char* name) { return Bind<CAppTextureParameter, Operation, RowChecks>(name); }

private:
    Def& def_;
};

// The shooting set-up rows and the costume, material and texture rows, each in its own file.
void BindShootingRows(SetupRows& rows);
void BindCostumeRows(SetupRows& rows);

}  // namespace Tavimora::ScriptApi

namespace Tavimora::SquirrelBind {

template <typename R, typename... P>
void TavimoraSys::SetUp(P... arguments) {
    if (!R::ChecksType::Pass(arguments...)) return;
    if (auto* table = ScriptApi::TableOf<typename R::TableType>::Find(*this)) R::kOperation(*table, arguments...);
}

}  // namespace Tavimora::SquirrelBind
