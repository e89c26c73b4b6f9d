#include "engine/render/model_catalog.h"

namespace engine {

namespace {

constexpr Vec4 kTyre{0.08f, 0.08f, 0.09f, 1.0f};
constexpr Vec4 kGlass{0.16f, 0.22f, 0.3f, 1.0f};
constexpr Vec4 kHeadlight{1.0f, 0.97f, 0.8f, 1.0f};
constexpr Vec4 kTaillight{0.85f, 0.08f, 0.06f, 1.0f};
constexpr Vec3 kNoTurn{0.0f};

struct CarShape {
    float length, width, clearance, bodyHeight;
    float cabinLength, cabinHeight, cabinZ;
    float wheelRadius;
    Vec4 paint, trim;
};

void addWheels(std::vector<ModelPart>& parts, float halfTrack, float radius, float width,
               std::initializer_list<float> axles) {
    for (float z : axles)
        for (float side : {-1.0f, 1.0f})
            parts.push_back({"cylinder",
                             {side * halfTrack, radius, z},
                             {0.0f, 0.0f, 90.0f},
                             {radius * 2.0f, width * 0.5f, radius * 2.0f},
                             3,
                             kTyre});
}

void addLights(std::vector<ModelPart>& parts, float halfWidth, float y, float frontZ) {
    for (float side : {-1.0f, 1.0f}) {
        parts.push_back({"box",
                         {side * halfWidth * 0.7f, y, frontZ},
                         kNoTurn,
                         {0.3f, 0.15f, 0.06f},
                         -1,
                         kHeadlight});
        parts.push_back({"box",
                         {side * halfWidth * 0.75f, y, -frontZ},
                         kNoTurn,
                         {0.25f, 0.15f, 0.06f},
                         -1,
                         kTaillight});
    }
}

std::vector<ModelPart> car(const CarShape& s) {
    std::vector<ModelPart> p;
    const float bodyY = s.clearance + s.bodyHeight * 0.5f;
    const float cabinY = s.clearance + s.bodyHeight + s.cabinHeight * 0.5f;
    p.push_back(
        {"box", {0.0f, bodyY, 0.0f}, kNoTurn, {s.width, s.bodyHeight, s.length}, 0, s.paint});
    p.push_back({"box",
                 {0.0f, cabinY, s.cabinZ},
                 kNoTurn,
                 {s.width * 0.9f, s.cabinHeight, s.cabinLength},
                 0,
                 s.paint});
    // The glass band is a little larger than the cabin so it shows on every side.
    p.push_back({"box",
                 {0.0f, cabinY + s.cabinHeight * 0.05f, s.cabinZ},
                 kNoTurn,
                 {s.width * 0.92f, s.cabinHeight * 0.6f, s.cabinLength * 1.03f},
                 2,
                 kGlass});
    for (float end : {-1.0f, 1.0f})
        p.push_back({"box",
                     {0.0f, s.clearance + 0.12f, end * s.length * 0.5f},
                     kNoTurn,
                     {s.width * 1.02f, 0.24f, 0.18f},
                     1,
                     s.trim});
    addWheels(p, s.width * 0.5f - 0.12f, s.wheelRadius, 0.32f,
              {s.length * 0.5f - s.wheelRadius * 1.5f, -s.length * 0.5f + s.wheelRadius * 1.5f});
    addLights(p, s.width * 0.5f, bodyY + s.bodyHeight * 0.2f, s.length * 0.5f + 0.01f);
    return p;
}

struct BusShape {
    float length, width, height;
    int decks;
    Vec4 paint, stripe;
    std::initializer_list<float> axles;
};

std::vector<ModelPart> bus(const BusShape& s) {
    std::vector<ModelPart> p;
    constexpr float kClearance = 0.35f;
    p.push_back({"box",
                 {0.0f, kClearance + s.height * 0.5f, 0.0f},
                 kNoTurn,
                 {s.width, s.height, s.length},
                 0,
                 s.paint});
    const float deckHeight = s.height / static_cast<float>(s.decks);
    for (int d = 0; d < s.decks; ++d) {
        const float y = kClearance + deckHeight * (static_cast<float>(d) + 0.62f);
        p.push_back({"box",
                     {0.0f, y, -0.2f},
                     kNoTurn,
                     {s.width * 1.02f, deckHeight * 0.36f, s.length * 0.8f},
                     2,
                     kGlass});
    }
    // Windscreen and a stripe along the sides.
    p.push_back({"box",
                 {0.0f, kClearance + deckHeight * 0.6f, s.length * 0.5f},
                 kNoTurn,
                 {s.width * 0.86f, deckHeight * 0.45f, 0.08f},
                 2,
                 kGlass});
    p.push_back({"box",
                 {0.0f, kClearance + deckHeight * 0.28f, 0.0f},
                 kNoTurn,
                 {s.width * 1.02f, 0.22f, s.length * 1.005f},
                 1,
                 s.stripe});
    addWheels(p, s.width * 0.5f - 0.15f, 0.5f, 0.38f, s.axles);
    addLights(p, s.width * 0.5f, kClearance + 0.45f, s.length * 0.5f + 0.02f);
    return p;
}

std::vector<ModelPart> figure() {
    const Vec4 shirt{0.85f, 0.3f, 0.45f, 1.0f};
    const Vec4 skin{0.93f, 0.76f, 0.62f, 1.0f};
    const Vec4 trousers{0.2f, 0.25f, 0.45f, 1.0f};
    const Vec4 hair{0.25f, 0.15f, 0.08f, 1.0f};
    return {
        {"capsule", {-0.12f, 0.45f, 0.0f}, kNoTurn, {0.2f, 0.45f, 0.2f}, 2, trousers},
        {"capsule", {0.12f, 0.45f, 0.0f}, kNoTurn, {0.2f, 0.45f, 0.2f}, 2, trousers},
        {"capsule", {0.0f, 1.15f, 0.0f}, kNoTurn, {0.44f, 0.38f, 0.28f}, 0, shirt},
        {"capsule", {-0.3f, 1.12f, 0.0f}, {0.0f, 0.0f, -8.0f}, {0.13f, 0.33f, 0.13f}, 0, shirt},
        {"capsule", {0.3f, 1.12f, 0.0f}, {0.0f, 0.0f, 8.0f}, {0.13f, 0.33f, 0.13f}, 0, shirt},
        {"sphere", {0.0f, 1.62f, 0.0f}, kNoTurn, {0.26f, 0.28f, 0.26f}, 1, skin},
        {"sphere", {0.0f, 1.68f, -0.03f}, kNoTurn, {0.28f, 0.2f, 0.28f}, 3, hair},
    };
}

std::vector<ModelDef> buildCatalog() {
    std::vector<ModelDef> c;
    {
        auto p = car({3.9f,
                      1.85f,
                      0.45f,
                      0.75f,
                      1.9f,
                      0.75f,
                      -0.3f,
                      0.42f,
                      {0.36f, 0.42f, 0.2f, 1.0f},
                      {0.12f, 0.12f, 0.12f, 1.0f}});
        // Open top: the cabin becomes a roll bar, and a spare wheel hangs at the back.
        p[1] = {"box", {0.0f, 1.95f, -0.6f}, kNoTurn, {1.7f, 0.1f, 0.12f},
                1,     {0.1f, 0.1f, 0.1f, 1}};
        p[2] = {"box", {0.0f, 1.55f, 0.35f}, {-20.0f, 0.0f, 0.0f}, {1.6f, 0.5f, 0.06f}, 2, kGlass};
        p.push_back({"cylinder",
                     {0.0f, 1.05f, -2.05f},
                     {90.0f, 0.0f, 0.0f},
                     {0.8f, 0.12f, 0.8f},
                     3,
                     kTyre});
        c.push_back({"car_jeep", std::move(p)});
    }
    c.push_back({"car_suv", car({4.5f,
                                 1.95f,
                                 0.5f,
                                 0.8f,
                                 2.9f,
                                 0.85f,
                                 -0.35f,
                                 0.45f,
                                 {0.78f, 0.1f, 0.1f, 1.0f},
                                 {0.2f, 0.2f, 0.22f, 1.0f}})});
    {
        auto p = car({4.8f,
                      1.9f,
                      0.45f,
                      0.75f,
                      3.3f,
                      0.8f,
                      -0.5f,
                      0.43f,
                      {0.78f, 0.8f, 0.82f, 1.0f},
                      {0.35f, 0.35f, 0.38f, 1.0f}});
        for (float z : {-1.6f, -0.4f, 0.8f})
            p.push_back({"box",
                         {0.0f, 2.05f, z},
                         kNoTurn,
                         {1.6f, 0.06f, 0.08f},
                         1,
                         {0.15f, 0.15f, 0.15f, 1.0f}});
        c.push_back({"car_prado", std::move(p)});
    }
    c.push_back({"car_rangerover", car({4.9f,
                                        2.0f,
                                        0.38f,
                                        0.7f,
                                        2.8f,
                                        0.65f,
                                        -0.45f,
                                        0.44f,
                                        {0.1f, 0.14f, 0.3f, 1.0f},
                                        {0.75f, 0.75f, 0.78f, 1.0f}})});
    c.push_back({"bus_0", bus({9.5f,
                               2.5f,
                               2.6f,
                               1,
                               {0.98f, 0.76f, 0.08f, 1.0f},
                               {0.1f, 0.1f, 0.1f, 1.0f},
                               {3.2f, -3.0f}})});
    c.push_back({"bus_1", bus({10.5f,
                               2.55f,
                               4.2f,
                               2,
                               {0.8f, 0.08f, 0.08f, 1.0f},
                               {0.95f, 0.85f, 0.3f, 1.0f},
                               {3.6f, -3.4f}})});
    c.push_back({"bus_2", bus({12.0f,
                               2.55f,
                               2.9f,
                               1,
                               {0.12f, 0.38f, 0.8f, 1.0f},
                               {0.95f, 0.95f, 0.95f, 1.0f},
                               {4.2f, -3.8f}})});
    c.push_back({"bus_3", bus({13.0f,
                               2.55f,
                               3.4f,
                               1,
                               {0.1f, 0.55f, 0.3f, 1.0f},
                               {0.9f, 0.9f, 0.85f, 1.0f},
                               {4.6f, -3.2f, -4.6f}})});
    c.push_back({"bus_4", bus({7.0f,
                               2.2f,
                               2.4f,
                               1,
                               {0.95f, 0.5f, 0.1f, 1.0f},
                               {0.98f, 0.98f, 0.98f, 1.0f},
                               {2.4f, -2.3f}})});
    c.push_back({"figure", figure()});
    const Vec4 arrow{1.0f, 0.82f, 0.1f, 1.0f};
    c.push_back(
        {"arrow",
         {{"box", {0.0f, 0.0f, -0.35f}, kNoTurn, {0.35f, 0.15f, 1.0f}, 0, arrow},
          {"cone", {0.0f, 0.0f, 0.45f}, {90.0f, 0.0f, 0.0f}, {0.9f, 0.6f, 0.15f}, 0, arrow}}});
    const Vec4 marker{1.0f, 0.85f, 0.1f, 0.45f};
    c.push_back({"marker",
                 {{"cylinder", {0.0f, 0.03f, 0.0f}, kNoTurn, {5.0f, 0.03f, 5.0f}, 0, marker},
                  {"cylinder", {0.0f, 2.5f, 0.0f}, kNoTurn, {3.0f, 2.5f, 3.0f}, 0, marker},
                  {"cone",
                   {0.0f, 6.5f, 0.0f},
                   {180.0f, 0.0f, 0.0f},
                   {1.6f, 1.4f, 1.6f},
                   0,
                   {marker.x, marker.y, marker.z, 1.0f}}}});
    c.push_back({"tree",
                 {{"cylinder",
                   {0.0f, 1.2f, 0.0f},
                   kNoTurn,
                   {0.45f, 1.2f, 0.45f},
                   1,
                   {0.4f, 0.27f, 0.15f, 1.0f}},
                  {"sphere",
                   {0.0f, 3.6f, 0.0f},
                   kNoTurn,
                   {3.0f, 3.2f, 3.0f},
                   0,
                   {0.2f, 0.5f, 0.2f, 1.0f}}}});
    c.push_back(
        {"house",
         {{"box", {0.0f, 2.0f, 0.0f}, kNoTurn, {8.0f, 4.0f, 6.0f}, 0, {0.9f, 0.86f, 0.76f, 1.0f}},
          {"box",
           {0.0f, 4.0f, 0.0f},
           {0.0f, 0.0f, 45.0f},
           {4.3f, 4.3f, 6.2f},
           1,
           {0.6f, 0.22f, 0.15f, 1.0f}}}});
    return c;
}

}  // namespace

const std::vector<ModelDef>& modelCatalog() {
    static const std::vector<ModelDef> catalog = buildCatalog();
    return catalog;
}

const ModelDef* findModel(std::string_view name) {
    for (const ModelDef& m : modelCatalog())
        if (m.name == name) return &m;
    return nullptr;
}

Mat4 partMatrix(const ModelPart& part) {
    return glm::translate(Mat4(1.0f), part.position) *
           glm::mat4_cast(quatFromEuler(part.rotation)) * glm::scale(Mat4(1.0f), part.scale);
}

}  // namespace engine
