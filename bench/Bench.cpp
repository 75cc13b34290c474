#include "bench/Bench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace vedaris::bench {

namespace {

std::string resultsFile;
int failedFigures = 0;

// Heap accounting for HeapPeak: every block carries its size in a header of its own. Plain
// counters: the bench runs on one thread, and an atomic add on every block would weigh on the
// figures of code that allocates much.
constexpr std::size_t kHeader = 16;  // keeps the block aligned as malloc's is
std::uint64_t heapInUse = 0;
std::uint64_t heapPeak = 0;
std::uint64_t heapBase = 0;
bool heapCounting = false;

}  // namespace

void* HeapAllocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) return nullptr;
  *static_cast<std::size_t*>(block) = size;
  heapInUse += size;
  if (heapCounting && heapInUse > heapPeak) heapPeak = heapInUse;
  return static_cast<char*>(block) + kHeader;
}

void HeapFree(void* pointer) {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  heapInUse -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  const double magnitude = std::fabs(value);
  std::snprintf(text, sizeof(text), magnitude >= 100 ? "%.1f" : magnitude >= 1 ? "%.3f" : "%.4g",
                value);
  return text;
}

std::string Shown(double value) {
  char text[64];
  const double magnitude = std::fabs(value);
  std::snprintf(text, sizeof(text), magnitude >= 100 ? "%.0f" : magnitude >= 10 ? "%.1f" : "%.2f",
                value);
  return text;
}

}  // namespace

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
  const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

Samples Alternate(int runs, const TimedRun& ours, const TimedRun& reference) {
  Samples samples;
  ours();
  reference();
  for (int run = 0; run < runs; ++run) {
    samples.ours.push_back(ours());
    samples.reference.push_back(reference());
  }
  return samples;
}

bool Figure::Met() const {
  if (!measured) return false;
  if (minRatio && !(ratio >= *minRatio)) return false;
  if (maxOurs && !(ours <= *maxOurs)) return false;
  return true;
}

Figure TimeFigure(std::string id, std::string what, const Samples& samples) {
  Figure figure;
  figure.id = std::move(id);
  figure.what = std::move(what);
  figure.unit = "ms";
  figure.ours = Median(samples.ours);
  figure.reference = Median(samples.reference);
  figure.ratio = figure.reference / figure.ours;
  figure.runs = static_cast<int>(std::min(samples.ours.size(), samples.reference.size()));
  return figure;
}

std::string FigureJson(const Figure& figure) {
  std::string json = JsonString(figure.id) + ": {";
  if (figure.measured) {
    json += "\"ours\": " + JsonNumber(figure.ours) + ", \"reference\": " +
            JsonNumber(figure.reference) + ", \"unit\": " + JsonString(figure.unit) +
            ", \"ratio\": " + JsonNumber(figure.ratio) + ", \"ratio_is\": " +
            JsonString(figure.ratioIs) + ", \"runs\": " + std::to_string(figure.runs) + ", ";
  } else {
    json += "\"ours\": null, \"reference\": null, \"unit\": " + JsonString(figure.unit) +
            ", \"ratio\": null, \"runs\": 0, \"status\": \"not measured yet\", ";
  }
  json += "\"what\": " + JsonString(figure.what) + ", \"target\": " + JsonString(figure.target);
  if (figure.measured && !figure.target.empty()) {
    json += std::string(", \"met\": ") + (figure.Met() ? "true" : "false");
  }
  if (!figure.note.empty()) json += ", \"note\": " + JsonString(figure.note);
  return json + "}";
}

void SetResultsFile(const std::string& path) { resultsFile = path; }

int FailedFigures() { return failedFigures; }

void Report(const Figure& figure) {
  std::string line = figure.id;
  line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
  if (figure.measured) {
    line += "ours " + Shown(figure.ours) + " " + figure.unit + ", reference " +
            Shown(figure.reference) + " " + figure.unit + ", ratio " + Shown(figure.ratio) +
            " (" + std::to_string(figure.runs) + " runs)";
    if (!figure.target.empty()) {
      line += "  target " + figure.target + (figure.Met() ? ": met" : ": MISSED");
    }
  } else {
    line += "not measured yet";
  }
  std::printf("%s\n", line.c_str());
  std::printf("%18s%s\n", "", figure.what.c_str());
  if (!figure.note.empty()) std::printf("%18s%s\n", "", figure.note.c_str());
  std::fflush(stdout);
  if (figure.measured && !figure.target.empty() && !figure.Met()) ++failedFigures;
  if (!resultsFile.empty()) {
    if (std::FILE* file = std::fopen(resultsFile.c_str(), "ab")) {
      const std::string json = FigureJson(figure) + "\n";
      std::fwrite(json.data(), 1, json.size(), file);
      std::fclose(file);
    }
  }
}

HeapPeak::HeapPeak() {
  heapBase = heapPeak = heapInUse;
  heapCounting = true;
}

HeapPeak::~HeapPeak() { heapCounting = false; }

std::uint64_t HeapPeak::PeakBytes() const { return heapPeak - heapBase; }

}  // namespace vedaris::bench
