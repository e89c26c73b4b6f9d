/*
 * Hands each mesh a fixed run of cells in the atlas and maps viewing directions to cells within
 * such a run. block reserves the run and queues the mesh, takeUnbaked empties that queue, and
 * cellFor and cellDirection share one numbering: elevation row times kYawSteps plus yaw step.
 */
#include "engine/render/impostor_atlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

int ImpostorAtlas::block(MeshId mesh, uint64_t version) {
    if (auto it = blocks_.find(mesh); it != blocks_.end()) {
        // A changed mesh keeps its cells and only queues for new pictures.
        if (it->second.version != version) {
            it->second.version = version;
            unbaked_.push_back(mesh);
        }
        return it->second.firstCell;
    }
    if (meshes() >= kMeshCapacity) return -1;
    // Blocks are dropped only all together, in clear, so the count gives the next free run: the
    // third mesh starts at cell 72.
    const int first = meshes() * kCellsPerMesh;
    blocks_.emplace(mesh, Block{first, version});
    unbaked_.push_back(mesh);
    return first;
}

std::vector<MeshId> ImpostorAtlas::takeUnbaked() {
    std::vector<MeshId> out;
    out.swap(unbaked_);
    return out;
}

void ImpostorAtlas::clear() {
    blocks_.clear();
    unbaked_.clear();
}

int ImpostorAtlas::firstCell(MeshId mesh) const {
    const auto it = blocks_.find(mesh);
    return it == blocks_.end() ? -1 : it->second.firstCell;
}

int ImpostorAtlas::cellFor(Vec3 towardsViewer) {
    const float length = glm::length(towardsViewer);
    if (length <= 0.0f) return 0;
    const Vec3 d = towardsViewer / length;
    const float elevation = glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    int row = 0;
    for (int i = 1; i < static_cast<int>(kElevations.size()); ++i)
        if (std::abs(elevation - kElevations[static_cast<size_t>(i)]) <
            std::abs(elevation - kElevations[static_cast<size_t>(row)]))
            row = i;
    const float turns = std::atan2(d.x, d.z) / (2.0f * glm::pi<float>());
    const int yaw = static_cast<int>(std::lround(turns * kYawSteps));
    // atan2 gives negative turns on one side: −0.25 becomes step −3, which wraps to 9.
    return row * kYawSteps + ((yaw % kYawSteps) + kYawSteps) % kYawSteps;
}

Vec3 ImpostorAtlas::cellDirection(int cell) {
    const float yaw = 2.0f * glm::pi<float>() * static_cast<float>(cell % kYawSteps) /
                      static_cast<float>(kYawSteps);
    const float elevation = glm::radians(kElevations[static_cast<size_t>(
        std::clamp(cell / kYawSteps, 0, static_cast<int>(kElevations.size()) - 1))]);
    return {std::sin(yaw) * std::cos(elevation), std::sin(elevation),
            std::cos(yaw) * std::cos(elevation)};
}

void ImpostorAtlas::cellAxes(Vec3 towardsViewer, Vec3& right, Vec3& up) {
    // The camera looks along −towardsViewer; left-handed, so right = up × forward.
    const Vec3 forward = -towardsViewer;
    // towardsViewer must not be parallel to kUp, or the cross product is zero and has no
    // direction.
    right = glm::normalize(glm::cross(kUp, forward));
    up = glm::cross(forward, right);
}

}  // namespace engine
