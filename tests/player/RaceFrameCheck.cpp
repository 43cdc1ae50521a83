// Checks a saved frame of the race as a person would: the image is not one
// colour, the sky fills the top rows, the road covers part of the lower half
// and is textured (its pixels vary, no one colour of them dominates), and a
// car's body colour shows somewhere; given the colours and rectangles of
// texts or interface panels, each colour shows inside its rectangle; given a
// colour with a share, the colour covers that share of its rectangle (a
// filled image covers its filled part, whole, and nothing more).
//
//   RaceFrameCheck <frame.png> <horizon r,g,b>-<zenith r,g,b> <road r,g,b> <car r,g,b>
//                  [<text r,g,b>@<left>,<top>,<width>,<height>]...
//                  [<r,g,b>=<share>@<left>,<top>,<width>,<height>]...
//
// The rectangles are in pixels from the frame's top-left corner.
// The sky's pixels lie on the way from the horizon's colour to the zenith's;
// the road's lie within the asphalt's grain of its average colour. Colours
// match within a small tolerance (software rasterisers of other versions may
// round differently). Exit status 0 when every check holds; otherwise 1,
// after printing what failed and the frame's commonest colours.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kTolerance = 10;
// How far the asphalt's grain takes a road pixel from the road's average.
constexpr int kGrainTolerance = 24;
// No colour covers more than this share of the road's pixels: the road is
// textured, not painted flat.
constexpr double kMostOfOneColour = 0.25;
// A text shows when this many of its rectangle's pixels have its colour.
constexpr long kTextPixels = 20;
// How far a covered share may be from the one asked for (the edges of a
// slice across pixels are blended by multisampling).
constexpr double kShareTolerance = 0.03;

struct Colour {
    int r = 0, g = 0, b = 0;
};

bool Parse(const char* text, Colour& colour)
{
    return std::sscanf(text, "%d,%d,%d", &colour.r, &colour.g, &colour.b) == 3;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    Colour At(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

bool Load(const char* path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

bool Near(const Colour& a, const Colour& b, int tolerance = kTolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int Key(const Colour& c) { return (c.r << 16) | (c.g << 8) | c.b; }

// The road's pixels in the rows [top, bottom): those within the grain of
// its colour. `share` is their part of the rows, `commonest` the part of
// them the commonest colour among them takes.
void RoadPixels(const Image& image, int top, int bottom, const Colour& road, double& share, double& commonest)
{
    std::map<int, long> counts;
    long total = 0;
    long most = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Colour c = image.At(x, y);
            if (!Near(c, road, kGrainTolerance))
                continue;
            ++total;
            most = std::max(most, ++counts[Key(c)]);
        }
    share = static_cast<double>(total) / (static_cast<double>(bottom - top) * image.width);
    commonest = total == 0 ? 1.0 : static_cast<double>(most) / static_cast<double>(total);
}

// Where a text is expected: its colour and rectangle; with a share (0 to
// 1), the part of the rectangle the colour must cover (negative: none
// asked, the colour need only show).
struct TextArea {
    Colour colour;
    int left = 0, top = 0, width = 0, height = 0;
    double share = -1.0;
};

bool Parse(const char* text, TextArea& area)
{
    Colour& c = area.colour;
    int used = 0;
    if (std::sscanf(text, "%d,%d,%d=%lf@%d,%d,%d,%d%n", &c.r, &c.g, &c.b, &area.share, &area.left, &area.top,
                    &area.width, &area.height, &used) == 8 &&
        text[used] == '\0')
        return area.share >= 0.0 && area.share <= 1.0 && area.width > 0 && area.height > 0;
    area.share = -1.0;
    return std::sscanf(text, "%d,%d,%d@%d,%d,%d,%d%n", &c.r, &c.g, &c.b, &area.left, &area.top, &area.width,
                       &area.height, &used) == 7 &&
           text[used] == '\0' && area.width > 0 && area.height > 0;
}

// The number of pixels near the text's colour inside its rectangle (clipped
// to the image), and the number of pixels counted.
long TextPixels(const Image& image, const TextArea& area, long* counted = nullptr)
{
    long count = 0;
    long total = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.top + area.height, image.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.left + area.width, image.width); ++x) {
            ++total;
            count += Near(image.At(x, y), area.colour) ? 1 : 0;
        }
    if (counted != nullptr)
        *counted = total;
    return count;
}

// Whether the area's colour shows in it; with a share, whether it covers
// that share of the area (a rectangle outside the image covers nothing).
bool Holds(const Image& image, const TextArea& area)
{
    long counted = 0;
    const long near = TextPixels(image, area, &counted);
    if (area.share < 0.0)
        return near >= kTextPixels;
    const double share = counted == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(counted);
    const bool holds = counted > 0 && std::abs(share - area.share) <= kShareTolerance;
    if (!holds)
        std::printf("%d,%d,%d covers %.3f of %d,%d,%d,%d, not %.3f\n", area.colour.r, area.colour.g, area.colour.b,
                    share, area.left, area.top, area.width, area.height, area.share);
    return holds;
}

struct Gradient {
    Colour from, to;
};

bool Parse(const char* text, Gradient& gradient)
{
    Colour& a = gradient.from;
    Colour& b = gradient.to;
    return std::sscanf(text, "%d,%d,%d-%d,%d,%d", &a.r, &a.g, &a.b, &b.r, &b.g, &b.b) == 6;
}

// Whether the colour is near one of the gradient's steps.
bool Near(const Colour& colour, const Gradient& gradient)
{
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) {
        auto mix = [&](int a, int b) { return a + (b - a) * i / kSteps; };
        const Colour step{mix(gradient.from.r, gradient.to.r), mix(gradient.from.g, gradient.to.g),
                          mix(gradient.from.b, gradient.to.b)};
        if (Near(colour, step))
            return true;
    }
    return false;
}

bool Inside(const TextArea& area, int x, int y)
{
    return x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height;
}

bool InsideAny(const std::vector<TextArea>& areas, int x, int y)
{
    return std::any_of(areas.begin(), areas.end(), [&](const TextArea& area) { return Inside(area, x, y); });
}

// The share of the rows [top, bottom), outside the areas to skip, whose
// pixels are near the colour (or the gradient).
template <class Target>
double Share(const Image& image, int top, int bottom, const Target& colour, const std::vector<TextArea>& skip = {})
{
    long near = 0;
    long counted = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (InsideAny(skip, x, y))
                continue;
            ++counted;
            near += Near(image.At(x, y), colour) ? 1 : 0;
        }
    return counted == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(counted);
}

void PrintCommonColours(const Image& image)
{
    std::map<int, long> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            ++counts[Key(image.At(x, y))];
        }
    std::vector<std::pair<long, int>> order;
    for (const auto& [colour, count] : counts)
        order.emplace_back(count, colour);
    std::sort(order.rbegin(), order.rend());
    std::printf("commonest colours:");
    for (size_t i = 0; i < order.size() && i < 12; ++i)
        std::printf(" %d,%d,%d (%ld)", order[i].second >> 16, (order[i].second >> 8) & 255, order[i].second & 255,
                    order[i].first);
    std::printf("\n");
}

void PrintUsage(std::FILE* out, const char* program)
{
    std::fprintf(out,
                 "usage: %s <frame.png> <horizon r,g,b>-<zenith r,g,b> <road r,g,b> <car r,g,b> "
                 "[<text r,g,b>@<left>,<top>,<width>,<height>]... "
                 "[<r,g,b>=<share>@<left>,<top>,<width>,<height>]...\n",
                 program);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-help") == 0 ||
                      std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout, argv[0]);
        return 0;
    }
    Gradient sky;
    Colour road, car;
    std::vector<TextArea> texts(argc > 5 ? static_cast<size_t>(argc - 5) : 0);
    bool parsed = argc >= 5 && Parse(argv[2], sky) && Parse(argv[3], road) && Parse(argv[4], car);
    for (size_t i = 0; parsed && i < texts.size(); ++i)
        parsed = Parse(argv[5 + i], texts[i]);
    if (!parsed) {
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    Image image;
    if (!Load(argv[1], image) || image.width < 8 || image.height < 8) {
        std::printf("%s is not a readable frame\n", argv[1]);
        return 1;
    }
    bool good = true;
    auto check = [&](bool holds, const char* what) {
        if (!holds)
            std::printf("failed: %s\n", what);
        good = good && holds;
    };
    const Colour first = image.At(0, 0);
    bool uniform = true;
    for (int y = 0; y < image.height && uniform; ++y)
        for (int x = 0; x < image.width && uniform; ++x)
            uniform = Near(image.At(x, y), first);
    check(!uniform, "the image is not one colour");
    // The texts, when given, stand in front of the sky.
    check(Share(image, 0, image.height / 8, sky, texts) == 1.0, "the sky fills the top rows");
    double roadShare = 0.0;
    double commonest = 1.0;
    RoadPixels(image, image.height / 2, image.height, road, roadShare, commonest);
    check(roadShare >= 0.10, "the road colour covers part of the lower half");
    check(commonest < kMostOfOneColour, "the road is textured, not one flat colour");
    check(Share(image, 0, image.height, car) >= 0.002, "a car's body colour shows");
    for (const TextArea& text : texts)
        check(Holds(image, text), text.share < 0.0 ? "the text's colour shows in its rectangle"
                                                   : "the colour covers its share of its rectangle");
    if (!good) {
        PrintCommonColours(image);
        return 1;
    }
    std::printf("The frame looks like a race\n");
    return 0;
}
