// Side-by-side timing: two pieces of work run alternately, once each per iteration, so drift in
// the machine's speed falls on both alike; their mean times and ratio become counters.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <streambuf>
#include <string>

// Sends std::cout nowhere while it lives (the wireframe writes its count line every call).
class NullStream {
 public:
  NullStream() : previous_(std::cout.rdbuf(&nothing_)) {}
  ~NullStream() { std::cout.rdbuf(previous_); }
  NullStream(const NullStream&) = delete;
  NullStream& operator=(const NullStream&) = delete;

 private:
  struct Nothing : std::streambuf {
    int overflow(int c) override { return c; }
  } nothing_;
  std::streambuf* previous_;
};

// Counters: <nameA>_ms, <nameB>_ms and ratio = A / B.
template <typename WorkA, typename WorkB>
void timeSideBySide(benchmark::State& state, const char* nameA, WorkA workA, const char* nameB,
                    WorkB workB) {
  using Clock = std::chrono::steady_clock;
  NullStream quiet;
  std::chrono::duration<double> totalA{};
  std::chrono::duration<double> totalB{};
  for (auto _ : state) {
    const auto start = Clock::now();
    workA();
    const auto middle = Clock::now();
    workB();
    const auto end = Clock::now();
    totalA += middle - start;
    totalB += end - middle;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters[std::string(nameA) + "_ms"] = 1e3 * totalA.count() / iterations;
  state.counters[std::string(nameB) + "_ms"] = 1e3 * totalB.count() / iterations;
  state.counters["ratio"] = totalA.count() / totalB.count();
}
