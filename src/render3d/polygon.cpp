// Polygon and Material as script objects: fields, properties, element access, construction and destruction.
#include "render3d/polygon.h"

#include "core/number.h"
#include "core/status_log.h"
#include "render3d/world.h"

namespace vantora {

// ---- Material --------------------------------------------------------------------------------------------------

Material::Material() { AddTypeName("Material"); }

Material::~Material() = default;

namespace {

// The float properties, in the order they are looked up.
struct MaterialField {
  std::string_view name;
  float Material::*field;
};
// Pairs each script name with its member, so that reading and writing share one table and a new
// float property needs only one entry.
constexpr MaterialField kMaterialFields[] = {
    {"diffusion", &Material::diffusion},
    {"specularity", &Material::specularity},
    {"shininess", &Material::shininess},
    {"translucency", &Material::translucency},
};

// Returns null for a name that is no colour, which lets both callers go on to their other names.
// The channels are on the 0..255 scale and pass unconverted, unlike those of a Light.
float* ColourChannel(Material& material, std::string_view name) {
  if (name == "red") return &material.colour.red;
  if (name == "green") return &material.colour.green;
  if (name == "blue") return &material.colour.blue;
  return nullptr;
}

}  // namespace

bool Material::GetNumberProperty(std::string_view name, float& out) {
  for (const MaterialField& f : kMaterialFields)
    if (name == f.name) return out = this->*f.field, true;
  if (const float* channel = ColourChannel(*this, name)) return out = *channel, true;
  // Reads as 0 or 1, whatever integer was stored.
  if (name == "phong") return out = phong != 0 ? 1.0f : 0.0f, true;
  if (name == "hidden") return out = static_cast<float>(facing), true;
  return Object::GetNumberProperty(name, out);
}

bool Material::SetNumberProperty(std::string_view name, float value) {
  for (const MaterialField& f : kMaterialFields)
    if (name == f.name) return this->*f.field = value, true;
  if (float* channel = ColourChannel(*this, name)) return *channel = value, true;
  // These two are whole numbers, so a fraction is cut off. Polygons already built keep the values
  // they copied; a new value reaches only polygons made afterwards.
  if (name == "hidden") return facing = TruncateToInt32(value), true;
  if (name == "phong") return phong = TruncateToInt32(value), true;
  ReportError(std::string("Material property not available: ").append(name));
  return false;
}

// ---- Polygon ---------------------------------------------------------------------------------------------------

Polygon::Polygon(std::span<const std::int32_t> vertices, Material& material)
    : vertices_(vertices.begin(), vertices.end()), material_(&material) {
  // Without a current world the polygon exists but takes no references and is in no world's list.
  AddTypeName("Polygon");
  facing_ = material.facing;
  phong_ = material.phong;
  const std::shared_ptr<World3D> world = CurrentWorld3DShared();
  if (!world) return;
  world_ = world;
  // A vertex named twice in the outline is counted twice here and released twice in the
  // destructor, so this list must not change in between.
  for (const std::int32_t index : vertices_) world->AddRefVertex(index);
  world->AddPolygon(*this);
}

Polygon::~Polygon() {
  // A polygon whose world has gone has nothing left to give back there.
  if (const std::shared_ptr<World3D> world = world_.lock()) {
    // Leaves the world's list first, so that the world does not list a polygon whose vertices have
    // been given back.
    world->RemovePolygon(*this);
    for (const std::int32_t index : vertices_) world->ReleaseVertex(index);
  }
}

// A null texture returns the polygon to its plain material colour and makes components 3 and 4
// unavailable.
void Polygon::SetTexture(Texture* texture) { texture_ = texture; }

bool Polygon::GetNumberProperty(std::string_view name, float& out) {
  if (name == "vertices") return out = static_cast<float>(vertices_.size()), true;
  return Object::GetNumberProperty(name, out);
}

// Shared gate of element reads and writes. The callers index vertices_ and use texture_ without
// further tests, so both rely on a true result here.
bool Polygon::CheckElement(IndexList indices, bool writing, std::int32_t& vertex, std::int32_t& component) const {
  if (indices.size() != 2) {
    ReportError("Polygon array [vertex][component]");
    return false;
  }
  vertex = indices[0];
  component = indices[1];
  // The negative test must come before the conversion to an unsigned size.
  if (vertex < 0 || std::size_t(vertex) >= vertices_.size()) {
    ReportError("Polygon vertex out of bounds");
    return false;
  }
  if (component < 0 || component > 4) {
    ReportError("Polygon component out of bounds");
    return false;
  }
  // A texture is mapped by three corners only. On a four-sided polygon [3][2] is a valid z, while
  // [3][3] is refused.
  if (component >= 3 && vertex >= 3) {
    ReportError(writing ? "Polygon only maps 3 vertexes" : "Polygon only maps 3 vertices");
    return false;
  }
  if (component >= 3 && !texture_) {
    ReportError("Polygon has no texture");
    return false;
  }
  return true;
}

bool Polygon::GetNumberElement(IndexList indices, float& out) {
  std::int32_t vertex = 0, component = 0;
  // Cleared first, so a refused read, or a position read after the world has gone, leaves 0.
  out = 0;
  if (!CheckElement(indices, false, vertex, component)) return false;
  if (component >= 3) {
    const PointF corner = texture_->Corners()[std::size_t(vertex)];
    out = component == 3 ? corner.x : corner.y;
    return true;
  }
  const std::shared_ptr<World3D> world = world_.lock();
  // A missing world is not a script error: the read succeeds with 0.
  if (!world) return true;
  const Vec3 p = world->WorldPosition(vertices_[std::size_t(vertex)]);
  out = component == 0 ? p.x : component == 1 ? p.y : p.z;
  return true;
}

bool Polygon::SetNumberElement(IndexList indices, float value) {
  std::int32_t vertex = 0, component = 0;
  if (!CheckElement(indices, true, vertex, component)) return false;
  // The corner belongs to the texture object, so a change is seen by whatever else uses that
  // texture.
  if (component >= 3) {
    // Texel units, unscaled; the map then comes from the corners.
    PointF corner = texture_->Corners()[std::size_t(vertex)];
    (component == 3 ? corner.x : corner.y) = value;
    texture_->SetCornerTexels(vertex, corner);
    return true;
  }
  const std::shared_ptr<World3D> world = world_.lock();
  // With the world gone the write is dropped and still counts as done.
  if (!world) return true;
  const std::int32_t index = vertices_[std::size_t(vertex)];
  // Reads the whole position, replaces one component and writes it back. The vertex lives in the
  // world's pool, so polygons sharing this index move with it.
  Vec3 p = world->WorldPosition(index);
  (component == 0 ? p.x : component == 1 ? p.y : p.z) = value;
  world->SetWorldPosition(index, p);
  return true;
}

}  // namespace vantora
