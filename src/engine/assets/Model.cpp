/*
 * Turns the bytes of a glTF 2 model into a Model: a hidden scene tree with meshes, skins,
 * materials, textures and animation clips. Load first refuses formats it cannot read, then lets
 * tinygltf parse with callbacks that keep pictures encoded and block outside files, and passes the
 * result to Builder, which reads numbers through Reader. Builder makes the nodes first, then
 * meshes and skins, then clips, since the later steps point at the objects of the first.
 * Positions, normals, rotations, bind matrices and animation keys are all mirrored in x, so a
 * change to that convention must reach each of them. Fail throws ImportError, which Load turns
 * into a null result and a text.
 */
#include "engine/assets/Model.h"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace Pellor {

namespace {

namespace gltf = tinygltf;

// A type of its own, so that Load can tell a refusal raised by Fail from other exceptions: it is
// the only type caught around the building step.
struct ImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers go straight on after a failed check without a return value of
// their own. The message reaches the user as Load's error text, so it should name the piece of the
// file that is wrong.
[[noreturn]] void Fail(std::string message) { throw ImportError(std::move(message)); }

// ---- the file's space into ours ---------------------------------------------------------------
// Mirroring x keeps +y up and the model's front (+z) forward, and puts its right side
// (the file's -x) on our +x.

Vector3 Point(const double* v) {
    // For translations, which tinygltf holds as doubles; v must point at three of them. For
    // example (2, 1, 5) becomes (-2, 1, 5).
    return {-static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}
Vector3 Point(Vector3 v) { return {-v.x, v.y, v.z}; }
// A mirror in x keeps a turn about x and reverses turns about y and z. A quarter turn about y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). Normalising takes out the rounding of the
// stored numbers.
Quaternion Rotation(float x, float y, float z, float w) { return Quaternion(x, -y, -z, w).normalized(); }
// S M S with S the mirror: the elements that mix x with another axis change sign.
Matrix4x4 Mirror(Matrix4x4 m) {
    // The test is true in row 0 or column 0 but not where they meet. So element (0, 0), the x
    // scale of an unrotated matrix, keeps its sign, while (0, 3), the x translation, flips.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if ((r == 0) != (c == 0)) m.at(r, c) = -m.at(r, c);
    return m;
}

// ---- accessors --------------------------------------------------------------------------------

int ComponentCount(int type) {
    // Gives 0 for types the importer has no use for, such as 2x2 and 3x3 matrices. No caller asks
    // Floats for 0 components, so these fail there as a mismatch.
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

int ComponentSize(int componentType) {
    // Size in bytes of one component; 0 marks a type that is not read, and both Floats and Indices
    // refuse it before they compute any offset from it.
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Reads an accessor as floats (normalised integers scaled to 0..1 or -1..1, plain ones as
// they are), every element checked against its buffer first.
class Reader {
public:
    // Keeps a reference only, so the model must outlive the reader.
    explicit Reader(const gltf::Model& m) : m_Model(m) {}

    // Returns the elements packed one after another, count * wantComponents floats in all,
    // whatever the stride in the file: component k of element i is at i * wantComponents + k. The
    // number of elements goes to `count`, which callers compare with the count of positions,
    // joints or key times.
    std::vector<float> Floats(int index, const char* what, int wantComponents, size_t& count) const {
        const gltf::Accessor& a = Accessor(index, what);
        int comps = ComponentCount(a.type);
        if (comps != wantComponents)
            Fail(
                fmt::format("accessor {0} ({1}) has {2} components, {3} expected", index, what, comps, wantComponents));
        int size = ComponentSize(a.componentType);
        if (size == 0) Fail(fmt::format("accessor {0} ({1}) has an unknown component type", index, what));
        const uint8_t* base = nullptr;
        size_t stride = 0;
        // The element size handed over covers all components: three floats make 4 * 3 = 12 bytes,
        // which is also the stride when the view gives none.
        Locate(a, index, what, static_cast<size_t>(size) * static_cast<size_t>(comps), base, stride);
        count = a.count;
        std::vector<float> out(a.count * static_cast<size_t>(comps));
        for (size_t i = 0; i < a.count; ++i) {
            const uint8_t* e = base + i * stride;
            for (int k = 0; k < comps; ++k)
                out[i * static_cast<size_t>(comps) + static_cast<size_t>(k)] =
                    Component(e + static_cast<size_t>(k) * static_cast<size_t>(size), a.componentType, a.normalized);
        }
        // Only float components can fail here, as converted whole numbers are finite. Stopping at
        // this point keeps NaN and infinity out of vertices, bind matrices and key times, where
        // the accessor at fault could no longer be named.
        for (float f : out)
            if (!std::isfinite(f))
                Fail(fmt::format("accessor {0} ({1}) holds a value that is not a finite number", index, what));
        return out;
    }

    // Reads whole numbers without passing through float, which would round those above 2^24:
    // 16777217 would come back as 16777216 and pick the wrong vertex. The values are not checked
    // against a vertex count here; MeshOf does that.
    std::vector<uint32_t> Indices(int index, const char* what) const {
        const gltf::Accessor& a = Accessor(index, what);
        int size = ComponentSize(a.componentType);
        if (ComponentCount(a.type) != 1 || size == 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
            Fail(fmt::format("accessor {0} ({1}) is not a list of whole numbers", index, what));
        const uint8_t* base = nullptr;
        size_t stride = 0;
        Locate(a, index, what, static_cast<size_t>(size), base, stride);
        std::vector<uint32_t> out(a.count);
        for (size_t i = 0; i < a.count; ++i) {
            const uint8_t* e = base + i * stride;
            uint32_t v = 0;
            if (size == 1)
                v = e[0];
            else if (size == 2) {
                uint16_t s;
                // Copied byte by byte, not read through a cast pointer, because an offset in the
                // file need not be aligned for the type.
                std::memcpy(&s, e, 2);
                v = s;
            } else
                std::memcpy(&v, e, 4);
            out[i] = v;
        }
        return out;
    }

private:
    // The common entry of Floats and Indices: it checks the index and refuses sparse accessors,
    // whose changed values lie in separate buffer views that the reader does not follow. `what`
    // says in the error what the accessor was wanted for.
    const gltf::Accessor& Accessor(int index, const char* what) const {
        if (index < 0 || static_cast<size_t>(index) >= m_Model.accessors.size())
            Fail(fmt::format("{0} refers to accessor {1}, which does not exist", what, index));
        const gltf::Accessor& a = m_Model.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse) Fail(fmt::format("accessor {0} ({1}) is sparse, which is not supported", index, what));
        return a;
    }

    // Follows accessor, buffer view and buffer to the first element's address. `base` points into
    // the model's own buffer, so it is good only while that buffer is unchanged.
    void Locate(const gltf::Accessor& a, int index, const char* what, size_t elementSize, const uint8_t*& base,
                size_t& stride) const {
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_Model.bufferViews.size())
            Fail(fmt::format("accessor {0} ({1}) has no buffer view", index, what));
        const gltf::BufferView& v = m_Model.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_Model.buffers.size())
            Fail(fmt::format("buffer view {0} refers to a buffer that does not exist", a.bufferView));
        const std::vector<unsigned char>& data = m_Model.buffers[static_cast<size_t>(v.buffer)].data;
        // A stride of 0 in the file means tightly packed. A larger one is used for interleaved
        // vertices, where position, normal and so on take turns in one view.
        stride = v.byteStride ? v.byteStride : elementSize;
        // Every element must lie inside the view, and the view inside the buffer.
        uint64_t viewEnd = uint64_t{v.byteOffset} + v.byteLength;
        // The last element needs its own size but not a whole stride. Ten elements of 12 bytes at
        // stride 16 need 9 * 16 + 12 = 156 bytes, so a view that leaves out the final padding is
        // accepted. An empty accessor needs nothing, and the test for 0 keeps count - 1 from
        // wrapping round.
        uint64_t need = a.count == 0 ? 0 : uint64_t{a.byteOffset} + (a.count - 1) * uint64_t{stride} + elementSize;
        if (stride < elementSize || viewEnd > data.size() || need > v.byteLength)
            Fail(fmt::format("accessor {0} ({1}) reaches past its buffer", index, what));
        base = data.data() + v.byteOffset + a.byteOffset;
    }

    // Converts a single component; p must have the bytes of its type behind it, which Floats gets
    // from Locate.
    static float Component(const uint8_t* p, int type, bool normalized) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized ? static_cast<float>(p[0]) / 255.0f : static_cast<float>(p[0]);
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                auto v = static_cast<float>(static_cast<int8_t>(p[0]));
                // Signed bytes run from -128 to 127, so -128 / 127 is about -1.008; the clamp
                // brings it to -1. The 16-bit case below does the same for -32768.
                return normalized ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return normalized ? static_cast<float>(s) / 65535.0f : static_cast<float>(s);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, p, 2);
                return normalized ? std::max(static_cast<float>(s) / 32767.0f, -1.0f) : static_cast<float>(s);
            }
            // Floats has already refused types without a size, so what is left here is the 32-bit
            // unsigned one. It ignores `normalized` and is rounded to the nearest float above
            // 2^24.
            default: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return static_cast<float>(u);
            }
        }
    }

    const gltf::Model& m_Model;
};

// 4,194,304 corners, or about 1.4 million triangles, counted for each primitive without normals
// and not for the whole mesh.
constexpr size_t kMaxFlatCorners = size_t{1} << 22;

// A strip or fan as a list of triangles, each wound as the file's front faces are.
std::vector<uint32_t> TriangleList(const std::vector<uint32_t>& idx, int mode) {
    // A plain list passes through unchanged, even when its length is not a multiple of three;
    // MeshOf tests for that afterwards. Strips and fans come out as whole triples by construction.
    if (mode == TINYGLTF_MODE_TRIANGLES) return idx;
    std::vector<uint32_t> out;
    if (idx.size() < 3) return out;
    out.reserve((idx.size() - 2) * 3);
    for (size_t i = 0; i + 2 < idx.size(); ++i) {
        // The strip 0 1 2 3 gives 0 1 2 and then 2 1 3, both facing the same way. The fan 0 1 2 3
        // gives 1 2 0 and 2 3 0, around the shared first corner.
        if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            // Every second triangle of a strip turns the other way: its first two corners swap.
            bool odd = i % 2 == 1;
            out.insert(out.end(), {idx[odd ? i + 1 : i], idx[odd ? i : i + 1], idx[i + 2]});
        } else {
            out.insert(out.end(), {idx[i + 1], idx[i + 2], idx[0]});
        }
    }
    return out;
}

// ---- building ---------------------------------------------------------------------------------

class Builder {
public:
    Builder(const gltf::Model& m, std::string name) : m_File(m), m_Read(m), m_Name(std::move(name)) {}
    // Cleans up after a failed import: m_Root is still set when Fail throws out of Build, so the
    // half-made hidden tree is destroyed here. After a successful Build it is null and the tree
    // belongs to the model.
    ~Builder() {
        if (m_Root) Scene::Get().Destroy(m_Root);
    }

    // Call once for each Builder. The nodes must all exist before Furnish runs, since a skin may
    // name joints that come later in the file than its mesh, and Clips needs them for its paths.
    std::shared_ptr<Model> Build() {
        auto model = std::make_shared<Model>();
        model->setName(m_Name);
        m_Root = Scene::Get().CreateHiddenRoot(m_Name, Transform::StaticClass());
        m_Objects.assign(m_File.nodes.size(), nullptr);
        for (int n : SceneRoots()) MakeNode(n, m_Root->transform(), 0);
        for (size_t n = 0; n < m_File.nodes.size(); ++n)
            if (m_Objects[n]) Furnish(static_cast<int>(n));
        m_Clips = Clips();
        // Only an animated model gets an Animator. It sits on the root because the channels' paths
        // start there.
        if (!m_Clips.empty()) m_Root->AddComponent<Animator>()->setClips(m_Clips);
        // The tree is handed over before m_Root is cleared; from then on the destructor leaves it
        // alone. PathOf also reads m_Root, so the clips have to be made before this point.
        model->Adopt(m_Root);
        m_Root = nullptr;
        return model;
    }

    // Public because Load moves the clips into the model once Build has returned.
    std::vector<std::shared_ptr<AnimationClip>> m_Clips;

private:
    // Picks the nodes that go directly under the model's root: those of the default scene, or of
    // the first scene when the default is unset or out of range. Nodes that belong only to other
    // scenes are not made, and their entries in m_Objects stay null.
    std::vector<int> SceneRoots() const {
        std::vector<int> roots;
        if (!m_File.scenes.empty()) {
            size_t s = m_File.defaultScene >= 0 && static_cast<size_t>(m_File.defaultScene) < m_File.scenes.size()
                           ? static_cast<size_t>(m_File.defaultScene)
                           : 0;
            roots = m_File.scenes[s].nodes;
        } else {
            // No scene: every node that is nobody's child.
            std::vector<bool> child(m_File.nodes.size(), false);
            for (const gltf::Node& n : m_File.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<size_t>(c) < child.size()) child[static_cast<size_t>(c)] = true;
            for (size_t i = 0; i < child.size(); ++i)
                if (!child[i]) roots.push_back(static_cast<int>(i));
        }
        return roots;
    }

    // Makes the object for one node and then, recursively, for its children. The indices come
    // straight from the file, so they are checked here for roots and children alike.
    void MakeNode(int index, Transform* parent, int depth) {
        if (index < 0 || static_cast<size_t>(index) >= m_File.nodes.size())
            Fail(fmt::format("node {0} does not exist", index));
        // The entry is filled before the children are visited, so this catches a node with two
        // parents as well as a loop: with 0 -> 1 -> 0, the second visit to node 0 fails instead of
        // recursing on.
        if (m_Objects[static_cast<size_t>(index)]) Fail(fmt::format("node {0} appears twice in the tree", index));
        // Roots have depth 0, so 257 levels are accepted. The limit bounds the recursion and with
        // it the use of the call stack.
        if (depth > 256) Fail("the node tree is nested too deeply");
        const gltf::Node& n = m_File.nodes[static_cast<size_t>(index)];
        SceneObject* o = Scene::Get().CreateObject(UniqueName(n.name, index, parent), parent);
        m_Objects[static_cast<size_t>(index)] = o;
        Transform* t = o->transform();
        // A node gives either a whole matrix or separate parts. Filling m.m in the file's order
        // relies on both storing column after column, which puts the translation in column 3.
        if (n.matrix.size() == 16) {
            Matrix4x4 m;
            for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
            m = Mirror(m);
            // After mirroring, the first three columns are the node's axes, each as long as its
            // scale: a y column of (0, 2, 0) gives a y scale of 2. The rotation is rebuilt from
            // the z and y directions.
            Vector3 x{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, y{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
                z{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
            t->setLocalPosition({m.at(0, 3), m.at(1, 3), m.at(2, 3)});
            t->setLocalRotation(Quaternion::LookRotation(z, y));
            t->setLocalScale({x.magnitude(), y.magnitude(), z.magnitude()});
        } else {
            if (n.translation.size() == 3) t->setLocalPosition(Point(n.translation.data()));
            if (n.rotation.size() == 4)
                t->setLocalRotation(Rotation(static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                             static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])));
            // Scale is not mirrored: flipping x before and after a scale along the axes cancels
            // out. Parts the node leaves out keep the values of a new transform.
            if (n.scale.size() == 3)
                t->setLocalScale(
                    {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])});
        }
        for (int c : n.children) MakeNode(c, t, depth + 1);
    }

    // Paths address nodes by name, so siblings get distinct names without slashes.
    static std::string UniqueName(const std::string& given, int index, Transform* parent) {
        std::string base = given.empty() ? fmt::format("node{0}", index) : given;
        std::replace(base.begin(), base.end(), '/', '_');
        std::string name = base;
        for (int k = 1; parent->Find(name); ++k) name = fmt::format("{0} {1}", base, k);
        return name;
    }

    // The path from the model's root to a node's object, as Transform::Find reads it.
    std::string PathOf(int node) const {
        std::string path;
        for (Transform* t = m_Objects[static_cast<size_t>(node)]->transform(); t && t != m_Root->transform();
             t = t->parent())
            path = path.empty() ? t->sceneObject()->name() : t->sceneObject()->name() + "/" + path;
        return path;
    }

    // Adds the mesh and its renderer to a node's object; a node without a mesh stays a bare
    // transform. It needs all objects in place, because joints are looked up in m_Objects.
    void Furnish(int index) {
        const gltf::Node& n = m_File.nodes[static_cast<size_t>(index)];
        if (n.mesh < 0) return;
        if (static_cast<size_t>(n.mesh) >= m_File.meshes.size())
            Fail(fmt::format("node {0}: no mesh {1}", index, n.mesh));
        SceneObject* o = m_Objects[static_cast<size_t>(index)];
        std::vector<std::shared_ptr<Material>> materials;
        std::shared_ptr<Mesh> mesh = MeshOf(n.mesh, materials);
        if (n.skin >= 0) {
            if (static_cast<size_t>(n.skin) >= m_File.skins.size())
                Fail(fmt::format("node {0}: no skin {1}", index, n.skin));
            const gltf::Skin& s = m_File.skins[static_cast<size_t>(n.skin)];
            std::vector<Ref<Transform>> bones;
            // The order of the joints is kept exactly: the joint numbers stored in the vertices
            // index this list, and bind matrix b belongs to bone b. Skipping a missing joint would
            // shift those after it, so it is an error instead.
            for (int j : s.joints) {
                if (j < 0 || static_cast<size_t>(j) >= m_Objects.size() || !m_Objects[static_cast<size_t>(j)])
                    Fail(fmt::format("skin {0}: joint {1} is not a node of the scene", n.skin, j));
                bones.emplace_back(m_Objects[static_cast<size_t>(j)]->transform());
            }
            std::vector<Matrix4x4> bind(bones.size());
            if (s.inverseBindMatrices >= 0) {
                size_t count = 0;
                std::vector<float> f = m_Read.Floats(s.inverseBindMatrices, "inverse bind matrices", 16, count);
                // More matrices than joints are accepted and the rest ignored; fewer would make
                // the copy below read past the end.
                if (count < bones.size()) Fail(fmt::format("skin {0}: fewer bind matrices than joints", n.skin));
                for (size_t b = 0; b < bind.size(); ++b) {
                    std::copy_n(f.begin() + static_cast<std::ptrdiff_t>(b * 16), 16, bind[b].m);
                    // The vertices are mirrored in MeshOf and the bones in MakeNode, so the
                    // matrices that take one into the space of the other must be mirrored as well,
                    // or the skin would tear away from its skeleton.
                    bind[b] = Mirror(bind[b]);
                }
            }
            // The mesh's bind poses belong with its bones; a mesh shared by two skins gets its own copy.
            if (!mesh->bindposes().empty() && mesh->bindposes().size() != bind.size()) mesh = Mesh::Copy(*mesh);
            mesh->setBindposes(std::move(bind));
            auto* r = o->AddComponent<SkinnedMeshRenderer>();
            r->setSharedMesh(mesh);
            r->setBones(std::move(bones));
            // The file's skeleton node if it names one, otherwise the first joint. A node outside
            // the chosen scene has no object, and the root bone is then left unset.
            int rootNode = s.skeleton >= 0 ? s.skeleton : (s.joints.empty() ? -1 : s.joints[0]);
            if (rootNode >= 0 && static_cast<size_t>(rootNode) < m_Objects.size() &&
                m_Objects[static_cast<size_t>(rootNode)])
                r->setRootBone(m_Objects[static_cast<size_t>(rootNode)]->transform());
            r->setSharedMaterials(std::move(materials));
        } else {
            o->AddComponent<MeshFilter>()->setSharedMesh(mesh);
            o->AddComponent<MeshRenderer>()->setSharedMaterials(std::move(materials));
        }
    }

    // Merges the primitives of a file mesh into one vertex list with one sub-mesh each, and
    // appends their materials in the same order, so material i belongs to sub-mesh i. The caller
    // has checked the index. Each call makes a new Mesh, while materials are shared through
    // m_Materials.
    std::shared_ptr<Mesh> MeshOf(int index, std::vector<std::shared_ptr<Material>>& materials) {
        const gltf::Mesh& src = m_File.meshes[static_cast<size_t>(index)];
        auto mesh = std::make_shared<Mesh>();
        mesh->setName(src.name.empty() ? fmt::format("{0} mesh{1}", m_Name, index) : src.name);
        std::vector<Vector3> pos, nrm;
        std::vector<Vector2> uv;
        std::vector<Color> col;
        std::vector<BoneWeight> weights;
        std::vector<std::vector<int32_t>> subMeshes;
        // Vertex data must stay parallel across primitives. If the first has 100 vertices without
        // texture coordinates and the second 50 with them, the merged list still has 150 entries,
        // the first 100 filled with a default. The flags keep data that no primitive supplies off
        // the mesh.
        bool anyUV = false, anyColor = false, anyWeights = false;
        for (size_t pi = 0; pi < src.primitives.size(); ++pi) {
            const gltf::Primitive& p = src.primitives[pi];
            std::string meshName =
                src.name.empty() ? fmt::format("mesh {0}", index) : fmt::format("mesh {0} (\"{1}\")", index, src.name);
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                p.mode != TINYGLTF_MODE_TRIANGLE_FAN)
                Fail(fmt::format("{0}: primitive {1} is made of {2}, and models draw triangles only", meshName, pi,
                                 p.mode == TINYGLTF_MODE_POINTS ? "points" : "lines"));
            // The accessor number of an attribute, or -1 when the primitive lacks it.
            auto attr = [&](const char* key) {
                auto it = p.attributes.find(key);
                return it == p.attributes.end() ? -1 : it->second;
            };
            if (attr("POSITION") < 0) Fail(fmt::format("{0}: a primitive has no positions", meshName));
            size_t count = 0, c2 = 0;
            std::vector<float> fp = m_Read.Floats(attr("POSITION"), "positions", 3, count);
            // The primitive's own vertices first, in the file's space, then appended.
            std::vector<Vector3> pPos, pNrm;
            std::vector<Vector2> pUV;
            std::vector<Color> pCol;
            std::vector<BoneWeight> pW;
            for (size_t i = 0; i < count; ++i) pPos.push_back({fp[i * 3], fp[i * 3 + 1], fp[i * 3 + 2]});
            // Compares the count left in c2 by the latest Floats call, so it must follow that call
            // directly. Equal counts are what allow the loops to index each array by the vertex
            // number.
            auto same = [&](const char* what) {
                if (c2 != count) Fail(fmt::format("{0}: {1} and positions differ in count", meshName, what));
            };
            bool hasNormals = attr("NORMAL") >= 0;
            if (hasNormals) {
                std::vector<float> f = m_Read.Floats(attr("NORMAL"), "normals", 3, c2);
                same("normals");
                for (size_t i = 0; i < count; ++i) pNrm.push_back({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]});
            }
            if (attr("TEXCOORD_0") >= 0) {
                std::vector<float> f = m_Read.Floats(attr("TEXCOORD_0"), "texture coordinates", 2, c2);
                same("texture coordinates");
                // The file's pictures start at the top row, ours at the bottom.
                for (size_t i = 0; i < count; ++i) pUV.push_back({f[i * 2], 1.0f - f[i * 2 + 1]});
                anyUV = true;
            } else {
                pUV.resize(count, {});
            }
            if (int a = attr("COLOR_0"); a >= 0) {
                // Colours may have three or four components. Any other type is asked for as 4 and
                // so refused by Floats, which also reports an accessor that does not exist; the
                // range test only keeps this peek inside the list.
                int comps = static_cast<size_t>(a) < m_File.accessors.size() &&
                                    ComponentCount(m_File.accessors[static_cast<size_t>(a)].type) == 3
                                ? 3
                                : 4;
                std::vector<float> f = m_Read.Floats(a, "colours", comps, c2);
                same("colours");
                for (size_t i = 0; i < count; ++i) {
                    const float* c = &f[i * static_cast<size_t>(comps)];
                    pCol.push_back({c[0], c[1], c[2], comps == 4 ? c[3] : 1.0f});
                }
                anyColor = true;
            } else {
                pCol.resize(count, Color::white());
            }
            // Joints and weights mean nothing without each other, so a primitive with only one of
            // them is treated as unskinned and gets default weights.
            if (attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0) {
                std::vector<float> j = m_Read.Floats(attr("JOINTS_0"), "joints", 4, c2);
                same("joints");
                std::vector<float> w = m_Read.Floats(attr("WEIGHTS_0"), "weights", 4, c2);
                same("weights");
                for (size_t i = 0; i < count; ++i) {
                    BoneWeight b;
                    for (int k = 0; k < 4; ++k) {
                        // Joint numbers arrive through Floats, but 8-bit and 16-bit whole numbers
                        // are exact in a float, so nothing is lost on the way back.
                        b.boneIndex[k] = Mathf::ToInt(j[i * 4 + static_cast<size_t>(k)]);
                        b.weight[k] = w[i * 4 + static_cast<size_t>(k)];
                    }
                    pW.push_back(b);
                }
                anyWeights = true;
            } else {
                pW.resize(count);
            }
            std::vector<uint32_t> idx;
            if (p.indices >= 0) {
                idx = m_Read.Indices(p.indices, "indices");
                // The indices are used below to read the vertex arrays directly, so one past the
                // end has to be stopped here.
                for (uint32_t v : idx)
                    if (v >= count)
                        Fail(fmt::format("accessor {0} (indices) of {1}: index {2} is outside its {3} vertices",
                                         p.indices, meshName, v, count));
            } else {
                // Without indices the vertices are used in their stored order: 0, 1, 2 and so on.
                idx.resize(count);
                for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
            }
            std::vector<uint32_t> list = TriangleList(idx, p.mode);
            // Only a plain triangle list can fail here. The message gives the number of indices
            // the file supplied.
            if (list.size() % 3 != 0)
                Fail(fmt::format("{0}: {1} indices do not make whole triangles", meshName, idx.size()));
            if (!hasNormals) {
                // Without normals every face is flat: its corners get their own vertices, each
                // with the face's normal. A few bytes of indices could ask for far more corners
                // than any model of a phone game has: those are refused.
                if (list.size() > kMaxFlatCorners)
                    Fail(fmt::format("{0}: {1} corners without normals are more than the {2} a mesh may have", meshName,
                                     list.size(), kMaxFlatCorners));
                std::vector<Vector3> fPos;
                std::vector<Vector2> fUV;
                std::vector<Color> fCol;
                std::vector<BoneWeight> fW;
                // Writes one vertex for each corner. The list 0 1 2 2 1 3 turns four shared
                // vertices into six, and vertices that no triangle uses drop out.
                for (uint32_t v : list) {
                    fPos.push_back(pPos[v]);
                    fUV.push_back(pUV[v]);
                    fCol.push_back(pCol[v]);
                    fW.push_back(pW[v]);
                }
                for (size_t i = 0; i < fPos.size(); i += 3) {
                    // Computed in the file's space and with the file's winding, before anything is
                    // mirrored: corners (0,0,0), (1,0,0), (0,1,0) give (0, 0, 1). The mirroring
                    // below then treats it like a normal read from the file.
                    Vector3 n = Vector3::Cross(fPos[i + 1] - fPos[i], fPos[i + 2] - fPos[i]).normalized();
                    pNrm.insert(pNrm.end(), 3, n);
                }
                // Corner i now has vertex i to itself, so the list just counts up. This has to
                // wait until the old indices have been used for the copies above.
                for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<uint32_t>(i);
                pPos = std::move(fPos);
                pUV = std::move(fUV);
                pCol = std::move(fCol);
                pW = std::move(fW);
            }
            // Where this primitive's vertices begin in the merged arrays. After a primitive of 100
            // vertices, index 0 of the next one means vertex 100.
            size_t first = pos.size();
            // Triangles are stored as int32_t, so the merged vertex count must fit one.
            if (first + pPos.size() > static_cast<size_t>(INT32_MAX)) Fail(fmt::format("{0} is too large", meshName));
            for (size_t i = 0; i < pPos.size(); ++i) {
                pos.push_back(Point(pPos[i]));
                nrm.push_back(Point(pNrm[i]));
            }
            uv.insert(uv.end(), pUV.begin(), pUV.end());
            col.insert(col.end(), pCol.begin(), pCol.end());
            weights.insert(weights.end(), pW.begin(), pW.end());
            std::vector<int32_t> tri;
            tri.reserve(list.size());
            // Mirrored, a front face winds the other way round: swap two corners.
            for (size_t i = 0; i < list.size(); i += 3)
                for (size_t k : {i, i + 2, i + 1}) tri.push_back(static_cast<int32_t>(first + list[k]));
            // Pushed even when the primitive has no triangles, so that sub-meshes and materials
            // stay in step.
            subMeshes.push_back(std::move(tri));
            materials.push_back(MaterialOf(p.material));
        }
        mesh->setVertices(std::move(pos));
        mesh->setNormals(std::move(nrm));
        if (anyUV) mesh->setUV(std::move(uv));
        if (anyColor) mesh->setColors(std::move(col));
        if (anyWeights) mesh->setBoneWeights(std::move(weights));
        // A mesh without primitives still gets one, empty sub-mesh. The count is set before the
        // triangles, which go in by sub-mesh number.
        mesh->setSubMeshCount(std::max<int>(1, static_cast<int>(subMeshes.size())));
        for (size_t s = 0; s < subMeshes.size(); ++s) mesh->SetTriangles(std::move(subMeshes[s]), static_cast<int>(s));
        return mesh;
    }

    // Makes a material on first use and returns the same one for later primitives with that index.
    // The index -1, for a primitive that names none, is a key like the others and gives a plain
    // "Default/Lit" material.
    std::shared_ptr<Material> MaterialOf(int index) {
        if (auto it = m_Materials.find(index); it != m_Materials.end()) return it->second;
        std::string shader = "Default/Lit";
        const gltf::Material* src = nullptr;
        if (index >= 0) {
            if (static_cast<size_t>(index) >= m_File.materials.size())
                Fail(fmt::format("material {0} does not exist", index));
            src = &m_File.materials[static_cast<size_t>(index)];
            // Blended pieces draw after the opaque ones, back to front; cut-out ones drop the
            // pixels under the cutoff; double-sided ones are not culled.
            if (src->alphaMode == "BLEND")
                shader += "Transparent";
            else if (src->alphaMode == "MASK")
                shader += "Cutout";
            else if (!src->alphaMode.empty() && src->alphaMode != "OPAQUE")
                Fail(fmt::format("material {0}: alphaMode \"{1}\" is none of OPAQUE, MASK and BLEND", index,
                                 src->alphaMode));
            // The suffixes add up in a fixed order that must match the registered shader names: a
            // cut-out, double-sided material asks for "Default/LitCutoutDoubleSided".
            if (src->doubleSided) shader += "DoubleSided";
        }
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->setName(fmt::format("{0} material{1}", m_Name, index));
        if (src) {
            if (!src->name.empty()) m->setName(src->name);
            const auto& f = src->pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                m->setColor({static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                             static_cast<float>(f[3])});
            if (int t = src->pbrMetallicRoughness.baseColorTexture.index; t >= 0) m->setMainTexture(TextureOf(t));
            if (src->alphaMode == "MASK") m->SetFloat("_Cutoff", static_cast<float>(src->alphaCutoff));
            const auto& e = src->emissiveFactor;
            // The file gives emission as three numbers, so the fourth is filled with 1.
            if (e.size() == 3)
                m->SetColor("_EmissionColor",
                            {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]), 1.0f});
            if (int t = src->emissiveTexture.index; t >= 0) m->SetTexture("_EmissionMap", TextureOf(t));
        }
        m_Materials[index] = m;
        return m;
    }

    // Goes from texture to picture to sampler. The index must not be negative, which both callers
    // test first, since it is cast to an unsigned type. A broken reference fails the import, while
    // a picture that cannot be decoded only gives null.
    std::shared_ptr<Texture> TextureOf(int index) {
        if (static_cast<size_t>(index) >= m_File.textures.size())
            Fail(fmt::format("texture {0} does not exist", index));
        const gltf::Texture& t = m_File.textures[static_cast<size_t>(index)];
        if (t.source < 0 || static_cast<size_t>(t.source) >= m_File.images.size())
            Fail(fmt::format("texture {0} has no picture", index));
        const gltf::Image& img = m_File.images[static_cast<size_t>(t.source)];
        // A picture that does not decode is logged with its name; the model stays, untextured.
        std::string label = fmt::format("{0}: picture {1}", m_Name, t.source);
        // The image holds the encoded bytes kept by KeepPicture, not pixels, so decoding happens
        // here.
        std::shared_ptr<Texture2D> tex = Texture2D::Decode(label, img.image);
        if (!tex) return nullptr;
        // Repeat is the format's default and stays when there is no sampler. The engine's texture
        // takes one wrap mode, and the horizontal setting of the file, wrapS, decides it.
        tex->setWrapMode(TextureWrapMode::Repeat);
        if (t.sampler >= 0 && static_cast<size_t>(t.sampler) < m_File.samplers.size()) {
            const gltf::Sampler& s = m_File.samplers[static_cast<size_t>(t.sampler)];
            if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) tex->setFilterMode(FilterMode::Point);
            if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) tex->setWrapMode(TextureWrapMode::Clamp);
        }
        tex->Apply();
        return tex;
    }

    // Makes one clip for each animation in the file, with its channels addressed by path from the
    // model's root. Names are made distinct: two clips called "walk" become "walk" and "walk 1",
    // and an unnamed first one is "clip0".
    std::vector<std::shared_ptr<AnimationClip>> Clips() {
        std::vector<std::shared_ptr<AnimationClip>> clips;
        std::set<std::string> names;
        for (size_t a = 0; a < m_File.animations.size(); ++a) {
            const gltf::Animation& src = m_File.animations[a];
            auto clip = std::make_shared<AnimationClip>();
            std::string name = src.name.empty() ? fmt::format("clip{0}", a) : src.name;
            for (int k = 1; names.contains(name); ++k) name = fmt::format("{0} {1}", src.name, k);
            names.insert(name);
            clip->setName(name);
            // The file says nothing of looping; a model's clips are cycles more often than not.
            clip->setWrapMode(WrapMode::Loop);
            std::vector<AnimationChannel> channels;
            for (const gltf::AnimationChannel& ch : src.channels) {
                AnimationChannel c;
                if (ch.target_path == "translation")
                    c.property = AnimationProperty::Position;
                else if (ch.target_path == "rotation")
                    c.property = AnimationProperty::Rotation;
                else if (ch.target_path == "scale")
                    c.property = AnimationProperty::Scale;
                else
                    continue;  // morph weights are not animated
                // Such a node was not made, so it has no path; the rest of the clip is still of
                // use and is kept.
                if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= m_Objects.size() ||
                    !m_Objects[static_cast<size_t>(ch.target_node)])
                    continue;  // a node outside the scene
                if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= src.samplers.size())
                    Fail(fmt::format("clip \"{0}\": a channel has no sampler", name));
                const gltf::AnimationSampler& s = src.samplers[static_cast<size_t>(ch.sampler)];
                c.path = PathOf(ch.target_node);
                c.interpolation =
                    s.interpolation == "STEP" ? AnimationInterpolation::Step : AnimationInterpolation::Linear;
                size_t keys = 0, outs = 0;
                c.times = m_Read.Floats(s.input, "key times", 1, keys);
                // Rotations have four numbers to a key, positions and scales three. Floats insists
                // on that, so the reads of e below stay within one key.
                int comps = c.property == AnimationProperty::Rotation ? 4 : 3;
                std::vector<float> v = m_Read.Floats(s.output, "key values", comps, outs);
                // A cubic spline key is in-tangent, value, out-tangent: the value is kept and
                // the curve drawn straight between values.
                bool cubic = s.interpolation == "CUBICSPLINE";
                size_t per = cubic ? 3 : 1;
                // Extra values are ignored; with too few, the loop below would read past the end.
                // Ten cubic keys need 30 elements.
                if (outs < keys * per) Fail(fmt::format("clip \"{0}\": fewer values than key times", name));
                for (size_t k = 0; k < keys; ++k) {
                    // For key 2 of a cubic rotation this is element 2 * 3 + 1 = 7, starting at
                    // float 28; for a linear one it is element 2, starting at float 8.
                    const float* e = &v[(k * per + (cubic ? 1 : 0)) * static_cast<size_t>(comps)];
                    if (c.property == AnimationProperty::Rotation) {
                        // Keys replace the node's own rotation and position, so they are mirrored
                        // just as MakeNode does; scale stays as it is. All kinds are stored as
                        // four numbers, the last one 0 for position and scale.
                        Quaternion q = Rotation(e[0], e[1], e[2], e[3]);
                        c.values.push_back({q.x, q.y, q.z, q.w});
                    } else if (c.property == AnimationProperty::Position) {
                        c.values.push_back({-e[0], e[1], e[2], 0});
                    } else {
                        c.values.push_back({e[0], e[1], e[2], 0});
                    }
                }
                channels.push_back(std::move(c));
            }
            clip->SetChannels(std::move(channels));
            clips.push_back(std::move(clip));
        }
        return clips;
    }

    // Only referred to, never copied: the parsed file must live until Build has finished. Load
    // declares it before the builder.
    const gltf::Model& m_File;
    Reader m_Read;
    std::string m_Name;
    // Owned by the builder until Build hands it to the model, and null after that.
    SceneObject* m_Root = nullptr;
    // One entry for each node of the file, at the node's index; null for nodes outside the chosen
    // scene, which users of the list must test for.
    std::vector<SceneObject*> m_Objects;
    // Materials by their index in the file, with -1 for the default one.
    std::map<int, std::shared_ptr<Material>> m_Materials;
};

// Pictures stay encoded: the engine decodes them with its own bound on their size. A
// picture in a buffer view is handed over as a pointer into the buffer and the view's
// length, unchecked: the view must lie inside its buffer before a byte is read.
bool KeepPicture(gltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    // The same model that the loader is filling: Load passes its address together with this
    // callback.
    const auto* model = static_cast<const gltf::Model*>(user);
    if (image->bufferView < 0) {
        // From a data URI: the loader's own copy, of the size it says.
        image->image.assign(bytes, bytes + std::max(size, 0));
        // Tells tinygltf that the image holds the file's own bytes rather than decoded pixels.
        image->as_is = true;
        return true;
    }
    const gltf::BufferView& v = model->bufferViews[static_cast<size_t>(image->bufferView)];
    const gltf::Buffer& b = model->buffers[static_cast<size_t>(v.buffer)];
    // Written as a subtraction so that nothing can wrap round; the first test makes sure the
    // offset is no larger than the size. With a 100-byte buffer, a view of 20 bytes at 90 fails,
    // as only 10 are left.
    if (uint64_t{v.byteOffset} > b.data.size() || uint64_t{v.byteLength} > b.data.size() - v.byteOffset) {
        if (err)
            *err +=
                fmt::format("picture {0}: its buffer view {1} ({2} bytes at {3}) runs past its buffer ({4} bytes)\n",
                            index, image->bufferView, v.byteLength, v.byteOffset, b.data.size());
        return false;
    }
    const unsigned char* start = b.data.data() + v.byteOffset;
    // Copies the bytes, so the picture no longer depends on the buffer.
    image->image.assign(start, start + v.byteLength);
    image->as_is = true;
    return true;
}

// The model is one self-contained file: any other file it names is refused (said to
// exist, so that the refusal is what the loader reports).
bool NoFile(const std::string&, void*) { return true; }
std::string SamePath(const std::string& p, void*) { return p; }
// The false return makes the loader give up, and the text added to `err` ends up in the error that
// Load reports.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += fmt::format("it refers to the outside file \"{0}\"; embed it in the model\n", path);
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

}  // namespace

namespace {

// What a file needs of its reader that we do not have: a version of the format other than 2,
// or an extension that changes what the data means. Empty when there is none.
std::string Unmet(const std::string& version, const std::vector<std::string>& required) {
    // Both "2.0" and a later "2.1" pass, while "1.0" and a bare "2" do not. KHR_mesh_quantization
    // is let through because Reader::Floats already turns 8-bit and 16-bit components into floats.
    if (!version.starts_with("2.")) return fmt::format("asset.version is \"{0}\": only glTF 2.x is read", version);
    for (const std::string& e : required)
        if (e != "KHR_mesh_quantization") return fmt::format("extensionsRequired names \"{0}\", which is not read", e);
    return {};
}

// The same, read from the file's JSON before the loader meets the rest: the data of a model
// whose extension it cannot read (compressed meshes) would only be refused for some other reason.
std::string UnmetBeforeLoading(std::span<const uint8_t> bytes, bool binary) {
    // An empty answer means only that no objection was found. Text that is cut short or is not
    // JSON also gives one, and the loader is left to report what is wrong with it.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (binary) {
        // Header (12 bytes), then the JSON chunk: its length, "JSON", its text.
        uint32_t length = 0;
        if (bytes.size() < 20 || std::memcmp(bytes.data() + 16, "JSON", 4) != 0) return {};
        std::memcpy(&length, bytes.data() + 12, 4);
        // The size is known to be at least 20 here, so the subtraction cannot wrap; 20 is the
        // 12-byte header plus 4 bytes of length and 4 of chunk type.
        if (length > bytes.size() - 20) return {};
        text = text.substr(20, length);
    }
    // With exceptions turned off, a parse failure gives a discarded value, which is not an object
    // and so falls out at the next test.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("asset") || !json["asset"].is_object()) return {};
    const auto& version = json["asset"].value("version", nlohmann::json());
    std::vector<std::string> required;
    if (auto it = json.find("extensionsRequired"); it != json.end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_string()) required.push_back(e.get<std::string>());
    // A missing or non-text version is taken as "2.0" here, so that only the extensions are
    // judged; Load checks the version again once the file is parsed.
    return Unmet(version.is_string() ? version.get<std::string>() : "2.0", required);
}

}  // namespace

// Returns null with a reason in `error` when the file is refused; `error` is empty on success. The
// bytes are needed only during the call. Building creates scene objects, so the call has to follow
// the same threading rules as other scene work.
std::shared_ptr<Model> Model::Load(std::string_view name, std::span<const uint8_t> bytes, std::string& error) {
    error.clear();
    // The upper bound is there because the loader takes the length as an unsigned int, and a
    // larger size would be cut off by the cast below.
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        error = "not a glTF model (no data)";
        return nullptr;
    }
    gltf::TinyGLTF loader;
    gltf::Model file;
    // The loader must fill this same `file`, because KeepPicture looks up buffer views in the
    // model it is given here. Both callbacks have to be set before loading starts.
    loader.SetImageLoader(&KeepPicture, &file);
    loader.SetFsCallbacks({&NoFile, &SamePath, &NoRead, &NoWrite, nullptr});
    std::string err, warn;
    // A binary model starts with the four letters "glTF"; anything else is read as JSON text.
    bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    if (std::string why = UnmetBeforeLoading(bytes, binary); !why.empty()) {
        error = why;
        return nullptr;
    }
    bool ok = false;
    try {
        auto length = static_cast<unsigned int>(bytes.size());
        if (binary)
            ok = loader.LoadBinaryFromMemory(&file, &err, &warn, bytes.data(), length, "");
        else
            ok =
                loader.LoadASCIIFromString(&file, &err, &warn, reinterpret_cast<const char*>(bytes.data()), length, "");
    } catch (const std::exception& e) {
        err = e.what();
        ok = false;
    }
    // The loader ends its messages with line breaks, which are trimmed so that the text fits on
    // one line of an error.
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error = err.empty() ? "not a glTF 2.0 model" : fmt::format("not a glTF 2.0 model: {0}", err);
        return nullptr;
    }
    // Asked again of the parsed file, since the check before loading passes over a version that is
    // not a text.
    if (std::string why = Unmet(file.asset.version, file.extensionsRequired); !why.empty()) {
        error = why;
        return nullptr;
    }
    // An image can come through loading without bytes, so this is caught here with the picture's
    // name rather than later as a failed decode.
    for (const gltf::Image& img : file.images)
        if (img.image.empty()) {
            error =
                fmt::format("picture \"{0}\" has no data{1}", img.name.empty() ? img.uri : img.name,
                            img.uri.empty() ? "" : fmt::format(" (it refers to the outside file \"{0}\")", img.uri));
            return nullptr;
        }
    // The builder lives inside the try block, so when Fail throws, its destructor removes the
    // unfinished tree before the handler stores the message.
    try {
        Builder b(file, std::string(name));
        std::shared_ptr<Model> model = b.Build();
        model->m_Clips = std::move(b.m_Clips);
        return model;
    } catch (const ImportError& e) {
        error = e.what();
        return nullptr;
    }
}

// Lets the base class release its contents first, then gives up the model's hold on the clips; a
// clip still shared elsewhere lives on.
void Model::OnDestroyContents() {
    Template::OnDestroyContents();
    m_Clips.clear();
}

// Names Template as the base and makes the clips readable as the property "clips".
void Model::Describe(Class<Model>& c) { c.Base<Template>().Property<&Model::clips>("clips"); }
PELLOR_DEFINE_CLASS(Model)

}  // namespace Pellor
