#include "core/time/GTime.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "core/frame/FrameHandle.h"
#include "engine/object/Time.h"

namespace Varnix {

// ---- calendar ------------------------------------------------------------------------------

namespace {
constexpr int64_t kTicksPerDay = 86400LL * DateTime::TicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 719162;

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Ticks are clamped to the years 1 to 9999.
constexpr int64_t kMaxTicks = 3155378975999999999LL;
int64_t ClampTicks(int64_t t) { return t < 0 ? 0 : (t > kMaxTicks ? kMaxTicks : t); }

int64_t UnixSecondsToTicks(double seconds) {
    double t = (static_cast<double>(kUnixEpochDays) * 86400.0 + seconds) * DateTime::TicksPerSecond;
    if (!(t >= 0)) return 0;
    if (t >= static_cast<double>(kMaxTicks)) return kMaxTicks;
    return static_cast<int64_t>(t);
}

double NowUnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int LocalOffsetSeconds(time_t when) {
    tm local{};
    localtime_r(&when, &local);
    return static_cast<int>(local.tm_gmtoff);
}
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDays;
    int64_t t = days * kTicksPerDay + ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond + millisecond * 10000LL;
    return {ClampTicks(t), false};
}

void DateTime::Parts(int& year, int& month, int& day, int& hour, int& minute, int& second, int& millisecond) const {
    int64_t t = ClampTicks(ticks);
    int64_t days = t / kTicksPerDay;
    int64_t rest = t % kTicksPerDay;
    CivilFromDays(days - kUnixEpochDays, year, month, day);
    int64_t secs = rest / TicksPerSecond;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
    millisecond = static_cast<int>(rest % TicksPerSecond / 10000);
}

int DateTime::DayOfWeek() const { return static_cast<int>((ClampTicks(ticks) / kTicksPerDay + 1) % 7); }

DateTime DateTime::NowUtc() { return {UnixSecondsToTicks(NowUnixSeconds()), false}; }

DateTime DateTime::NowLocal() {
    double now = NowUnixSeconds();
    return {UnixSecondsToTicks(now + LocalOffsetSeconds(static_cast<time_t>(now))), true};
}

// ---- the one date formatter ------------------------------------------------------------------

std::string GTime::Format(const DateTime& t, std::string_view p) {
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    int y, M, d, H, m, s, ms;
    t.Parts(y, M, d, H, m, s, ms);
    int64_t frac = ClampTicks(t.ticks) % DateTime::TicksPerSecond;  // 7 digits
    std::string out;
    size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        size_t n = 1;
        while (i + n < p.size() && p[i + n] == c) ++n;
        auto num = [&](int v, size_t width) { out += fmt::format("{:0{}d}", v, width); };
        switch (c) {
            case 'y':
                if (n <= 2)
                    num(y % 100, n);
                else
                    num(y, n);
                break;
            case 'M':
                if (n <= 2)
                    num(M, n);
                else
                    out += n == 3 ? std::string(kMonths[M - 1], 3) : std::string(kMonths[M - 1]);
                break;
            case 'd':
                if (n <= 2)
                    num(d, n);
                else
                    out += n == 3 ? std::string(kDays[t.DayOfWeek()], 3) : std::string(kDays[t.DayOfWeek()]);
                break;
            case 'H':
                num(H, std::min<size_t>(n, 2));
                break;
            case 'h':
                num(H % 12 == 0 ? 12 : H % 12, std::min<size_t>(n, 2));
                break;
            case 'm':
                num(m, std::min<size_t>(n, 2));
                break;
            case 's':
                num(s, std::min<size_t>(n, 2));
                break;
            case 'f':
            case 'F': {
                size_t digits = std::min<size_t>(n, 7);
                int64_t v = frac;
                for (size_t k = digits; k < 7; ++k) v /= 10;
                std::string f = fmt::format("{:0{}d}", v, digits);
                if (c == 'F') {
                    while (!f.empty() && f.back() == '0') f.pop_back();
                }
                out += f;
                break;
            }
            case 't':
                out += n == 1 ? (H < 12 ? "A" : "P") : (H < 12 ? "AM" : "PM");
                break;
            case '\'':
            case '"': {
                size_t end = p.find(c, i + 1);
                if (end == std::string_view::npos) end = p.size();
                out.append(p.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            case '\\':
                if (i + 1 < p.size()) out += p[i + 1];
                i += 2;
                continue;
            default:
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

// ---- the clock ---------------------------------------------------------------------------------

float GTime::Time() { return static_cast<float>(Pellor::Time::time); }
float GTime::FixedTime() { return static_cast<float>(Pellor::Time::fixedTime); }
float GTime::DeltaTime() { return Pellor::Time::deltaTime; }
float GTime::UnscaleDeltaTime() { return Pellor::Time::unscaledDeltaTime; }
int GTime::FrameCount() { return Pellor::Time::frameCount; }
int GTime::EnvTick() { return Pellor::Time::TickCount(); }

int GTime::FrameRate() { return std::max(Pellor::Time::targetFrameRate(), 1); }
void GTime::setFrameRate(int v) { Pellor::Time::SetTargetFrameRate(std::max(v, 1)); }
float GTime::FixedTimeRate() { return Pellor::Time::fixedDeltaTime(); }
void GTime::setFixedTimeRate(float v) { Pellor::Time::SetFixedDeltaTime(v); }
bool GTime::ActiveSyncUpdate() { return FrameHandle::ActiveSyncUpdate; }
void GTime::setActiveSyncUpdate(bool v) { FrameHandle::ActiveSyncUpdate = v; }

void GTime::setTimeScale(float v) {
    m_TimeScale = v;
    Pellor::Time::SetTimeScale(m_TimeScale * m_TimeScaleBase);
}
void GTime::setTimeScaleBase(float v) {
    m_TimeScaleBase = v;
    Pellor::Time::SetTimeScale(m_TimeScale * m_TimeScaleBase);
}

std::string GTime::DateHMS() { return Format(DateTime::NowLocal(), "hh:mm:ss"); }
std::string GTime::DateMS() { return Format(DateTime::NowLocal(), "mm:ss"); }

void GTime::Update() {
    int a = Pellor::Time::targetFrameRate();
    if (a < 1) return;
    if (Pellor::Time::frameCount % a != 0) return;
    int t = EnvTick();
    // Tick differences are unsigned, so the 32-bit wrap of the tick count does no harm.
    int per =
        static_cast<int>((static_cast<uint32_t>(t) - static_cast<uint32_t>(m_LastEnvTime)) / static_cast<uint32_t>(a));
    m_FPS = per >= 1 ? 1000 / per : a;
    m_LastEnvTime = t;
}

double GTime::VX_GetSystemSeconds() { return NowUnixSeconds(); }

double GTime::VX_GetDateTimeSeconds() {
    DateTime now = DateTime::NowLocal();
    return static_cast<double>(now.ticks % kTicksPerDay) / DateTime::TicksPerSecond;
}

double GTime::VX_GetSystemTimes() {
    DateTime local = DateTime::NowLocal();
    DateTime utc = DateTime::NowUtc();
    int64_t dayStart = local.ticks / kTicksPerDay * kTicksPerDay;
    return static_cast<double>(utc.ticks - dayStart) / DateTime::TicksPerSecond;
}

double GTime::VX_GetTodayTotalMilliseconds() { return VX_GetSystemTimes() * 1000.0; }

std::string GTime::VX_GetLongTimeString() { return Format(DateTime::NowLocal(), "HH:mm:ss"); }

std::string GTime::VX_FormatDateTime(std::string_view format) { return Format(DateTime::NowLocal(), format); }

std::string GTime::VX_FormatDateTime(int64_t time, std::string_view format) {
    return Format(DateTime{ClampTicks(time), false}, format);
}

DateTime GTime::VX_TimestampToDateTime(int64_t stamp, bool isNormal) {
    // Stamps outside the years 1 to 9999 are clamped to the calendar's ends.
    constexpr int64_t kMaxSeconds = kMaxTicks / DateTime::TicksPerSecond;
    int64_t base = isNormal ? 0 : kUnixEpochDays * 86400LL;
    int64_t secs = stamp > kMaxSeconds - base ? kMaxSeconds : (stamp < -base ? 0 : base + stamp);
    return {secs * DateTime::TicksPerSecond, !isNormal};
}

int64_t GTime::VX_DateTimeToTimestamp(DateTime temp) {
    int64_t epoch = kUnixEpochDays * kTicksPerDay;
    return (ClampTicks(temp.ticks) - epoch) / DateTime::TicksPerSecond;
}

// ---- description ----------------------------------------------------------------------------------

void GTime::Describe(Pellor::Class<GTime>& c) {
    c.Module("Varnix")
        .Property<&GTime::Time>("Time")
        .Property<&GTime::TimeStamp>("TimeStamp")
        .Property<&GTime::FixedTime>("FixedTime")
        .Property<&GTime::DeltaTime>("DeltaTime")
        .Property<&GTime::UnscaleDeltaTime>("UnscaleDeltaTime")
        .Property<&GTime::FrameCount>("FrameCount")
        .Property<&GTime::EnvTick>("EnvTick")
        .Property<&GTime::FPS>("FPS")
        .Property<&GTime::RunDeltaTime, &GTime::setRunDeltaTime>("RunDeltaTime")
        .Property<&GTime::FrameRate, &GTime::setFrameRate>("FrameRate")
        .Property<&GTime::FixedTimeRate, &GTime::setFixedTimeRate>("FixedTimeRate")
        .Property<&GTime::ActiveSyncUpdate, &GTime::setActiveSyncUpdate>("ActiveSyncUpdate")
        .Property<&GTime::TimeScale, &GTime::setTimeScale>("TimeScale")
        .Property<&GTime::TimeScaleBase, &GTime::setTimeScaleBase>("TimeScaleBase")
        .Property<&GTime::DateHMS>("DateHMS")
        .Property<&GTime::DateMS>("DateMS")
        .Method<&GTime::Update>("Update")
        .Method<&GTime::VX_GetSystemSeconds>("GetSystemSeconds")
        .Method<&GTime::VX_GetDateTimeSeconds>("GetDateTimeSeconds")
        .Method<&GTime::VX_GetSystemTimes>("GetSystemTimes")
        .Method<&GTime::VX_GetTodayTotalMilliseconds>("GetTodayTotalMilliseconds")
        .Method<&GTime::VX_GetLongTimeString>("GetLongTimeString")
        .Method<static_cast<std::string (*)(std::string_view)>(&GTime::VX_FormatDateTime)>("FormatDateTime")
        .Method<static_cast<std::string (*)(int64_t, std::string_view)>(&GTime::VX_FormatDateTime)>("FormatDateTime")
        .Method<&GTime::VX_TimestampToDateTime>("TimestampToDateTime")
        .Method<&GTime::VX_DateTimeToTimestamp>("DateTimeToTimestamp");
}
PELLOR_DEFINE_CLASS(GTime)

void DateTime::Describe(Pellor::Record<DateTime>& r) {
    r.Field("ticks", &DateTime::ticks).Field("isLocal", &DateTime::isLocal);
}
PELLOR_DEFINE_RECORD(DateTime)

}  // namespace Varnix
