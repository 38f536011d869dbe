// What an event costs per callback: an authored call (found once, then called through
// the description with its argument in a Value) against a run-time listener, and the
// cost of evaluating a curve. Compare the per-iteration times with each other.
#include <benchmark/benchmark.h>

#include "engine/object/AuthoredEvent.h"
#include "engine/object/Curve.h"
#include "engine/object/Scene.h"

namespace {

class BenchTarget : public Pellor::Behaviour {
    PELLOR_CLASS(BenchTarget)
public:
    void Add(int n) { total += n; }
    int64_t total = 0;
};
void BenchTarget::Describe(Pellor::Class<BenchTarget>& c) {
    c.Base<Pellor::Behaviour>().Method<&BenchTarget::Add>("Add");
}
PELLOR_DEFINE_CLASS(BenchTarget)

void AuthoredCall(benchmark::State& state) {
    auto* obj = Pellor::Scene::Get().CreateObject("bench");
    auto* target = obj->AddComponent<BenchTarget>();
    Pellor::ValueTable call{{"object", Pellor::Value(static_cast<const Pellor::Object*>(obj))},
                            {"component", "BenchTarget"},
                            {"method", "Add"},
                            {"argument", 1}};
    auto e = Pellor::Traits<Pellor::AuthoredEvent>::FromValue(Pellor::Value(Pellor::ValueList{Pellor::Value(call)}));
    for (auto _ : state) e.Invoke();
    benchmark::DoNotOptimize(target->total);
    Pellor::Scene::Get().Clear();
}
BENCHMARK(AuthoredCall);

void Listener(benchmark::State& state) {
    Pellor::AuthoredEvent e;
    int64_t total = 0;
    e.AddListener([&total] { total += 1; });
    for (auto _ : state) e.Invoke();
    benchmark::DoNotOptimize(total);
}
BENCHMARK(Listener);

void CurveEvaluate(benchmark::State& state) {
    std::vector<Pellor::Keyframe> keys;
    for (int i = 0; i < state.range(0); ++i) keys.push_back({static_cast<float>(i), static_cast<float>(i % 3), 0, 0});
    Pellor::FloatCurve c(keys);
    float t = 0, sum = 0;
    float end = static_cast<float>(state.range(0));
    for (auto _ : state) {
        sum += c.Evaluate(t);
        t += 0.37f;
        if (t > end) t = 0;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(CurveEvaluate)->Arg(2)->Arg(64);

}  // namespace
