#pragma once

// The measuring rules of `make bench`: every figure sets our code against a reference that runs in
// the same process on the same machine, warmed up once, then alternating ours and the reference,
// and reports the median of each side. Absolute times say little on a shared machine; the ratio of
// two medians taken side by side does.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vedaris::bench {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start);

// Runs `work` once and returns its time in milliseconds.
template <class Work>
double TimeMs(Work&& work) {
  const Clock::time_point start = Clock::now();
  work();
  return MillisecondsSince(start);
}

double Median(std::vector<double> values);
// The p-th percentile (0..100) by the nearest-rank rule.
double Percentile(std::vector<double> values, double p);

// One side of a figure: a run that returns its own time in milliseconds, so that the setup of a
// run (files to delete, a tree to make) stays outside the figure.
using TimedRun = std::function<double()>;

struct Samples {
  std::vector<double> ours;
  std::vector<double> reference;
};

// One warm-up run of each side, then `runs` rounds of ours followed by the reference.
Samples Alternate(int runs, const TimedRun& ours, const TimedRun& reference);

// A figure as `make bench` reports it: one line on the screen and one entry of results.json.
struct Figure {
  std::string id;     // "P1", "P1.decode", "P3.native", ...
  std::string what;   // what was measured, in a few words
  std::string unit;   // of `ours` and `reference`
  double ours = 0;
  double reference = 0;
  // reference / ours for times (bigger is better), ours / reference for throughputs.
  double ratio = 0;
  std::string ratioIs = "reference / ours";
  int runs = 0;
  std::string target;                // in words, as the figure is judged
  std::optional<double> minRatio;    // met when ratio >= minRatio ...
  std::optional<double> maxOurs;     // ... and ours <= maxOurs
  std::string note;
  bool measured = true;              // false: "not measured yet", the note says why

  bool Met() const;
};

// A figure from two medians of times: ratio reference / ours.
Figure TimeFigure(std::string id, std::string what, const Samples& samples);

// Prints the figure's line and appends its JSON object as one line to the results file named by
// SetResultsFile (nothing is written when none is set).
void Report(const Figure& figure);
void SetResultsFile(const std::string& path);
// How many figures missed their target (or could not be measured because a run failed).
int FailedFigures();

// The JSON text of a figure: {"id":{...}} without the outer braces, for results.json.
std::string FigureJson(const Figure& figure);

// Peak heap use while a piece of work runs, counted by the program's own operator new and delete
// (Bench.cpp replaces them). Nested measurements are not supported.
class HeapPeak {
 public:
  HeapPeak();   // starts counting from the bytes in use now
  ~HeapPeak();
  std::uint64_t PeakBytes() const;  // above the bytes in use at the start
};

// The counting allocation behind the program's operator new and delete (Heap.cpp).
void* HeapAllocate(std::size_t size);  // null when the system has no memory left
void HeapFree(void* block);

}  // namespace vedaris::bench
