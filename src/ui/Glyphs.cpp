#include "ui/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace vedaris::ui {

namespace {

// One look for every picture: dark outlines, flat fills, a light top-left.
constexpr std::uint32_t kOutline = 0xFF33404D;
constexpr std::uint32_t kPaper = 0xFFFAFAF7;
constexpr std::uint32_t kPaperLine = 0xFFA9B4BF;
constexpr std::uint32_t kGreen = 0xFF3FAE49;
constexpr std::uint32_t kDarkGreen = 0xFF1E7A2B;
constexpr std::uint32_t kRed = 0xFFE0453A;
constexpr std::uint32_t kDarkRed = 0xFF9E2018;
constexpr std::uint32_t kBlue = 0xFF3D7BD9;
constexpr std::uint32_t kDarkBlue = 0xFF1D4E9E;
constexpr std::uint32_t kLightBlue = 0xFFBFD8F7;
constexpr std::uint32_t kYellow = 0xFFF7CB4D;
constexpr std::uint32_t kDarkYellow = 0xFFB78A12;
constexpr std::uint32_t kOrange = 0xFFF0913A;
constexpr std::uint32_t kGrey = 0xFF8E99A4;
constexpr std::uint32_t kLightGrey = 0xFFD5DBE1;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

struct Point {
  double x;
  double y;
};

// A 16 x 16 canvas with straight alpha; shapes are sampled 4 x 4 per pixel for soft edges.
class Canvas {
 public:
  Canvas() : pixels_(16 * 16, 0) {}
  std::vector<std::uint32_t> Take() { return std::move(pixels_); }

  // Samples only the pixels of the shape's bounding box [x0, x1] x [y0, y1].
  template <typename Inside>
  void Cover(const Inside& inside, std::uint32_t color, double x0 = 0, double y0 = 0,
             double x1 = 16, double y1 = 16) {
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(16, static_cast<int>(std::ceil(x1)) + 1);
    const int bottom = std::min(16, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
        if (hits) Blend(x, y, color, hits / 16.0);
      }
    }
  }

  // Pixel-aligned rectangle [x0, x1) x [y0, y1).
  void Rect(int x0, int y0, int x1, int y1, std::uint32_t color) {
    for (int y = std::max(y0, 0); y < std::min(y1, 16); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, 16); ++x) Blend(x, y, color, 1.0);
  }
  // A filled rectangle with a one-pixel outline.
  void Box(int x0, int y0, int x1, int y1, std::uint32_t fill, std::uint32_t outline = kOutline) {
    Rect(x0, y0, x1, y1, outline);
    Rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
  }

  void Polygon(const std::vector<Point>& points, std::uint32_t color) {
    CoverAround(
        points, 0, [&](double px, double py) { return InPolygon(points, px, py); }, color);
  }
  void Circle(double cx, double cy, double r, std::uint32_t color) {
    Cover([=](double px,
              double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; },
          color, cx - r, cy - r, cx + r, cy + r);
  }
  void Line(Point a, Point b, double width, std::uint32_t color) {
    CoverAround(
        {a, b}, width / 2,
        [=](double px, double py) { return Distance(a, b, px, py) <= width / 2; }, color);
  }
  void Polyline(const std::vector<Point>& points, double width, std::uint32_t color) {
    CoverAround(
        points, width / 2,
        [&](double px, double py) {
          for (std::size_t i = 1; i < points.size(); ++i)
            if (Distance(points[i - 1], points[i], px, py) <= width / 2) return true;
          return false;
        },
        color);
  }
  // A shape with an outline: the outline drawn as the shape grown by one pixel.
  void OutlinedPolygon(const std::vector<Point>& points, std::uint32_t fill,
                       std::uint32_t outline) {
    CoverAround(
        points, 0.9,
        [&](double px, double py) {
          if (InPolygon(points, px, py)) return true;
          for (std::size_t i = 0; i < points.size(); ++i)
            if (Distance(points[i], points[(i + 1) % points.size()], px, py) <= 0.9) return true;
          return false;
        },
        outline);
    Polygon(points, fill);
  }

 private:
  // Cover over the points' bounding box grown by `margin`.
  template <typename Inside>
  void CoverAround(const std::vector<Point>& points, double margin, const Inside& inside,
                   std::uint32_t color) {
    double x0 = 16, y0 = 16, x1 = 0, y1 = 0;
    for (const Point& p : points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    Cover(inside, color, x0 - margin, y0 - margin, x1 + margin, y1 + margin);
  }

  static bool InPolygon(const std::vector<Point>& points, double px, double py) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point& a = points[i];
      const Point& b = points[j];
      if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
        inside = !inside;
    }
    return inside;
  }
  static double Distance(Point a, Point b, double px, double py) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = dx * dx + dy * dy;
    double t = length > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    double cx = a.x + t * dx - px, cy = a.y + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
  }
  void Blend(int x, int y, std::uint32_t color, double coverage) {
    std::uint32_t& dst = pixels_[static_cast<std::size_t>(y * 16 + x)];
    double sa = ((color >> 24) & 0xFF) / 255.0 * coverage;
    double da = ((dst >> 24) & 0xFF) / 255.0;
    double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto channel = [&](int shift) {
      double s = ((color >> shift) & 0xFF), d = ((dst >> shift) & 0xFF);
      return static_cast<std::uint32_t>(std::lround((s * sa + d * da * (1 - sa)) / oa)) & 0xFF;
    };
    dst = (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | (channel(16) << 16) |
          (channel(8) << 8) | channel(0);
  }

  std::vector<std::uint32_t> pixels_;
};

// Pieces shared by several pictures.

void Document(Canvas& c, int x0 = 2, int x1 = 13) {
  c.Rect(x0, 0, x1 - 4, 1, kOutline);
  c.Rect(x0, 0, x0 + 1, 15, kOutline);
  c.Rect(x0, 14, x1, 15, kOutline);
  c.Rect(x1 - 1, 4, x1, 15, kOutline);
  c.Rect(x0 + 1, 1, x1 - 4, 14, kPaper);
  c.Rect(x1 - 4, 4, x1 - 1, 14, kPaper);
  // The folded corner.
  c.Line({x1 - 4.5, 0.5}, {x1 - 0.5, 4.5}, 1.0, kOutline);
  c.Polygon({{x1 - 4.0, 1.0}, {x1 - 4.0, 4.0}, {x1 - 1.0, 4.0}}, kLightGrey);
  for (int y = 6; y <= 12; y += 2) c.Rect(x0 + 2, y, x1 - 2, y + 1, kPaperLine);
}

void Plus(Canvas& c, int cx, int cy) {
  c.Rect(cx - 4, cy - 2, cx + 5, cy + 3, kDarkGreen);
  c.Rect(cx - 2, cy - 4, cx + 3, cy + 5, kDarkGreen);
  c.Rect(cx - 3, cy - 1, cx + 4, cy + 2, kGreen);
  c.Rect(cx - 1, cy - 3, cx + 2, cy + 4, kGreen);
}

void Cross(Canvas& c, double cx, double cy, double r, std::uint32_t color, std::uint32_t edge) {
  c.Line({cx - r, cy - r}, {cx + r, cy + r}, 4.0, edge);
  c.Line({cx - r, cy + r}, {cx + r, cy - r}, 4.0, edge);
  c.Line({cx - r, cy - r}, {cx + r, cy + r}, 2.2, color);
  c.Line({cx - r, cy + r}, {cx + r, cy - r}, 2.2, color);
}

void Tick(Canvas& c, std::vector<Point> points, double width, std::uint32_t color,
          std::uint32_t edge) {
  c.Polyline(points, width + 1.6, edge);
  c.Polyline(points, width, color);
}

void CheckBoxes(Canvas& c, bool ticked) {
  c.Box(1, 1, 9, 9, kWhite);
  c.Box(6, 6, 15, 15, kWhite);
  if (ticked) {
    c.Polyline({{2.5, 4.8}, {4.3, 6.8}, {8.0, 2.2}}, 1.6, kGreen);
    c.Polyline({{7.8, 10.2}, {9.8, 12.6}, {13.6, 7.8}}, 1.8, kGreen);
  }
}

void PlayTriangle(Canvas& c, double x0, double y0, double height) {
  c.OutlinedPolygon({{x0, y0}, {x0 + height * 0.8, y0 + height / 2}, {x0, y0 + height}}, kGreen,
                    kDarkGreen);
}

void Arrow(Canvas& c, bool up) {
  std::vector<Point> shape = {{8, 1.5},    {14.5, 8}, {10.5, 8}, {10.5, 14.5},
                              {5.5, 14.5}, {5.5, 8},  {1.5, 8}};
  if (!up)
    for (Point& p : shape) p.y = 16 - p.y;
  c.OutlinedPolygon(shape, kBlue, kDarkBlue);
}

void Window(Canvas& c, std::uint32_t title) {
  c.Box(0, 2, 16, 15, kWhite);
  c.Rect(1, 3, 15, 6, title);
  c.Rect(12, 4, 14, 5, kWhite);
}

void Gear(Canvas& c, double cx, double cy, double r, std::uint32_t fill) {
  std::vector<Point> shape;
  for (int i = 0; i < 16; ++i) {
    double angle = i * 3.14159265358979 / 8;
    double radius = (i % 2 == 0) ? r : r * 0.72;
    double a0 = angle - 0.17, a1 = angle + 0.17;
    shape.push_back({cx + radius * std::cos(a0), cy + radius * std::sin(a0)});
    shape.push_back({cx + radius * std::cos(a1), cy + radius * std::sin(a1)});
  }
  c.OutlinedPolygon(shape, fill, kOutline);
  c.Circle(cx, cy, r * 0.32, kOutline);
  c.Circle(cx, cy, r * 0.2, kWhite);
}

void RoundBadge(Canvas& c, std::uint32_t fill, std::uint32_t edge) {
  c.Circle(8, 8, 7.5, edge);
  c.Circle(8, 8, 6.5, fill);
}

std::vector<std::uint32_t> Draw(int index) {
  Canvas c;
  switch (index) {
    case kImageAdd:
      Document(c, 1, 12);
      Plus(c, 11, 11);
      break;
    case kImageChange:
      Document(c, 1, 12);
      // A pencil across the page.
      c.Line({5.0, 14.0}, {14.0, 5.0}, 4.4, kOutline);
      c.Line({5.6, 13.4}, {13.4, 5.6}, 2.4, kYellow);
      c.Polygon({{3.2, 15.2}, {4.2, 11.6}, {6.8, 14.2}}, kOutline);
      c.Line({13.0, 6.0}, {14.6, 4.4}, 2.6, kRed);
      break;
    case kImageDelete:
      Cross(c, 8, 8, 5, kRed, kDarkRed);
      break;
    case kImageDeselectAll:
      CheckBoxes(c, false);
      break;
    case kImageSelectAll:
      CheckBoxes(c, true);
      break;
    case kImageRun:
      PlayTriangle(c, 3.5, 1.5, 13);
      break;
    case kImageRunChecked:
      PlayTriangle(c, 1.5, 1.5, 12);
      c.Box(8, 8, 16, 16, kWhite);
      c.Polyline({{9.5, 11.8}, {11.4, 13.8}, {14.6, 9.6}}, 1.7, kDarkGreen);
      break;
    case kImageRunAll:
      PlayTriangle(c, 1.0, 2.0, 12);
      PlayTriangle(c, 7.0, 2.0, 12);
      break;
    case kImageInvert:
      c.Box(1, 1, 9, 9, kWhite);
      c.Polyline({{2.5, 4.8}, {4.3, 6.8}, {8.0, 2.2}}, 1.6, kGreen);
      c.Box(7, 7, 15, 15, kWhite);
      c.Line({10.0, 3.0}, {13.0, 3.0}, 1.2, kDarkBlue);
      c.Line({13.0, 3.0}, {13.0, 5.5}, 1.2, kDarkBlue);
      c.Polygon({{11.5, 5.0}, {14.5, 5.0}, {13.0, 6.8}}, kDarkBlue);
      break;
    case kImageMoveDown:
      Arrow(c, false);
      break;
    case kImageMoveUp:
      Arrow(c, true);
      break;
    case kImageLoad:
      // An open folder.
      c.OutlinedPolygon({{1, 3}, {6, 3}, {7.5, 4.5}, {13, 4.5}, {13, 13.5}, {1, 13.5}}, kDarkYellow,
                        kOutline);
      c.OutlinedPolygon({{3.5, 7.5}, {15.5, 7.5}, {13, 13.5}, {1, 13.5}}, kYellow, kOutline);
      break;
    case kImageSave:
      // A diskette.
      c.Box(1, 1, 15, 15, kBlue, kDarkBlue);
      c.Box(4, 1, 12, 7, kWhite, kDarkBlue);
      c.Rect(9, 2, 11, 6, kDarkBlue);
      c.Box(3, 9, 13, 15, kLightBlue, kDarkBlue);
      break;
    case kImageNew:
      Document(c);
      c.OutlinedPolygon({{12, 6.5},
                         {13.2, 9.6},
                         {16, 9.8},
                         {13.8, 11.8},
                         {14.6, 15},
                         {12, 13.2},
                         {9.4, 15},
                         {10.2, 11.8},
                         {8, 9.8},
                         {10.8, 9.6}},
                        kYellow, kDarkYellow);
      break;
    case kImageOneCUser:
      Window(c, kYellow);
      c.Rect(3, 8, 13, 9, kGrey);
      c.Rect(3, 10, 10, 11, kGrey);
      c.Rect(3, 12, 12, 13, kGrey);
      break;
    case kImageOneCConfigurator:
      Window(c, kYellow);
      Gear(c, 9.5, 10.5, 5.0, kGrey);
      break;
    case kImageOneCMonitor:
      Window(c, kYellow);
      c.Circle(8, 8.6, 2.2, kBlue);
      c.OutlinedPolygon({{4.5, 14}, {5.2, 11.8}, {6.8, 11}, {9.2, 11}, {10.8, 11.8}, {11.5, 14}},
                        kBlue, kDarkBlue);
      break;
    case kImageCopyFiles: {
      Document(c, 1, 10);
      // The second page in front, lower right.
      c.Box(5, 4, 16, 16, kPaper);
      for (int y = 7; y <= 13; y += 2) c.Rect(7, y, 14, y + 1, kPaperLine);
      break;
    }
    case kImageStartApplication:
      Window(c, kBlue);
      PlayTriangle(c, 5.5, 7.0, 7);
      break;
    case kImageReportUpdate:
      Document(c, 1, 12);
      c.Rect(3, 6, 10, 7, kRed);
      c.Circle(11.5, 11.5, 4.3, kDarkGreen);
      c.Circle(11.5, 11.5, 3.3, kGreen);
      c.Polygon(
          {{11.5, 8.6}, {14, 11.5}, {12.3, 11.5}, {12.3, 14}, {10.7, 14}, {10.7, 11.5}, {9, 11.5}},
          kWhite);
      break;
    case kImageConfigurationInfo:
      RoundBadge(c, kBlue, kDarkBlue);
      c.Rect(7, 4, 9, 6, kWhite);
      c.Rect(7, 7, 9, 12, kWhite);
      c.Rect(6, 11, 10, 12, kWhite);
      break;
    case kImageStep:
      c.OutlinedPolygon({{8, 3}, {13, 8}, {8, 13}, {3, 8}}, kBlue, kDarkBlue);
      break;
    case kImageSubStep:
      c.Circle(8, 8, 3.2, kGrey);
      c.Circle(8, 8, 2.2, kLightGrey);
      break;
    case kImageDone:
      Tick(c, {{2.5, 8.5}, {6.2, 12.2}, {13.5, 3.8}}, 2.6, kGreen, kDarkGreen);
      break;
    case kImageNotDone:
      // An hourglass.
      c.Rect(3, 1, 13, 3, kOutline);
      c.Rect(3, 13, 13, 15, kOutline);
      c.OutlinedPolygon({{4.5, 3}, {11.5, 3}, {8.6, 8}, {11.5, 13}, {4.5, 13}, {7.4, 8}},
                        kLightBlue, kGrey);
      c.Polygon({{6.2, 4.5}, {9.8, 4.5}, {8, 7.2}}, kDarkYellow);
      c.Polygon({{8, 10}, {10.6, 12.6}, {5.4, 12.6}}, kDarkYellow);
      break;
    case kImageFailure:
      RoundBadge(c, kRed, kDarkRed);
      c.Line({5.2, 5.2}, {10.8, 10.8}, 2.0, kWhite);
      c.Line({5.2, 10.8}, {10.8, 5.2}, 2.0, kWhite);
      break;
    case kImageAborted:
      c.OutlinedPolygon(
          {{5.2, 1}, {10.8, 1}, {15, 5.2}, {15, 10.8}, {10.8, 15}, {5.2, 15}, {1, 10.8}, {1, 5.2}},
          kRed, kDarkRed);
      c.Rect(4, 7, 12, 9, kWhite);
      break;
    default:
      break;  // 2, 15 and 22 are not used: transparent
  }
  return c.Take();
}

// Each picture is drawn once per run: the main list and the panel's share them.
const std::vector<std::vector<std::uint32_t>>& MainGlyphs() {
  static const std::vector<std::vector<std::uint32_t>> glyphs = [] {
    std::vector<std::vector<std::uint32_t>> drawn;
    for (int i = 0; i < kMainImageCount; ++i) drawn.push_back(Draw(i));
    return drawn;
  }();
  return glyphs;
}

}  // namespace

std::vector<std::uint32_t> MainGlyph(int index) {
  if (index >= 0 && index < kMainImageCount) return MainGlyphs()[static_cast<std::size_t>(index)];
  return Draw(index);
}

ImageList MakeMainImages() {
  ImageList images(16, 16);
  images.Add(MainGlyphs());
  return images;
}

ImageList MakePanelImages() {
  // The buttons beside the list show the pictures of their commands.
  static constexpr int kSources[kPanelImageCount] = {
      kImageChange,      kImageAdd,    kImageDelete, kImageSelectAll,
      kImageDeselectAll, kImageInvert, kImageMoveUp, kImageMoveDown};
  std::vector<std::vector<std::uint32_t>> pictures;
  for (int source : kSources) pictures.push_back(MainGlyphs()[source]);
  ImageList images(16, 16);
  images.Add(pictures);
  return images;
}

}  // namespace vedaris::ui
