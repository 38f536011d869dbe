// Models from glTF files: the tree, skin, materials and clips they become, the space they
// are turned into, and how broken files are refused.
#include "engine/assets/Model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AssetTestSupport.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/object/Transform.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace Pellor {
namespace {

using AssetTest::Bytes;

// Binary mode keeps each byte as it is on disk. A file that cannot be opened gives an empty
// vector, which Model::Load refuses with "no data", so a missing model shows up as that message in
// the caller's ASSERT.
std::vector<uint8_t> Totem() {
    std::ifstream in(std::string(VARNIX_SOURCE_DIR) + "/examples/arena/Assets/totem.glb", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One triangle, its buffer inline; `buffer` and `extra` bend it out of shape.
std::string Triangle(std::string buffer = "", std::string positions = R"("count": 3)", std::string extra = "",
                     std::string node = "") {
    // Empty stands for the sound buffer, so a caller can leave it alone and still bend a later
    // argument, as Triangle("", ...) does below.
    if (buffer.empty())
        buffer =
            R"("uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=")";
    // Three VEC3 float corners take 3 * 12 = 36 bytes and three 16-bit indices 6 more; the
    // declared 44 leaves 2 bytes over. The arguments are pasted in as raw JSON, so `extra` has to
    // begin with a comma and `node` has to end with one, or the text no longer parses.
    return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "tri", "mesh": 0, )" +
           node + R"("translation": [1, 2, 3]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
        "buffers": [{"byteLength": 44, )" +
           buffer + R"(}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", )" +
           positions + R"(, "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5123, "type": "SCALAR", "count": 3}])" +
           extra + "}";
}

class ModelTest : public AssetTest::Fixture {};

// The ASSERT lines guard pointers and indexes that the next lines use: an EXPECT would report the
// failure and then go on to dereference null.
TEST_F(ModelTest, TheTotemIsATreeWithASkinOnItsBonesALitTexturedMaterialAndItsClips) {
    std::string error;
    auto model = Model::Load("totem", Totem(), error);
    ASSERT_NE(model, nullptr) << error;
    SceneObject* root = model->root();
    ASSERT_NE(root, nullptr);
    // The root takes the name given to Load; the file's own nodes hang below it.
    EXPECT_EQ(root->name(), "totem");
    Transform* body = root->transform()->Find("Body");
    Transform* base = root->transform()->Find("Base");
    Transform* upper = root->transform()->Find("Base/Upper");
    ASSERT_TRUE(body && base && upper);
    EXPECT_EQ(upper->localPosition(), Vector3(0, 1, 0));

    auto* skin = body->sceneObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->bones().size(), 2u);
    EXPECT_EQ(skin->bones()[0].Get(), base);
    EXPECT_EQ(skin->bones()[1].Get(), upper);
    EXPECT_EQ(skin->rootBone(), base);
    const Mesh& mesh = *skin->sharedMesh();
    EXPECT_EQ(mesh.boneWeights().size(), mesh.vertices().size());
    EXPECT_EQ(mesh.normals().size(), mesh.vertices().size());
    // Bind poses stand in the order of bones(), so [1] belongs to Upper. A bind pose takes a point
    // from mesh space into the bone's space, so the bone's own joint has to land on the origin.
    ASSERT_EQ(mesh.bindposes().size(), 2u);
    // The body's data is z-up (its node stands it up): the upper bone's joint is at z 1.
    EXPECT_EQ(mesh.bindposes()[1].MultiplyPoint3x4({0, 0, 1}), Vector3(0, 0, 0));
    // The arm is on the model's right: the file's -x is our +x.
    EXPECT_NEAR(mesh.bounds().max().x, 0.8f, 1e-5f);
    // Mirroring x also swaps the two ends of the range: -0.8 to 0.25 in the file comes out as
    // -0.25 to 0.8 here.
    EXPECT_NEAR(mesh.bounds().min().x, -0.25f, 1e-5f);

    std::shared_ptr<Material> m = skin->sharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Lighting::IsLit(m.get()));
    // The material hands out a more general texture type; the cast gives null if the picture
    // became something other than a Texture2D.
    auto tex = std::dynamic_pointer_cast<Texture2D>(m->mainTexture());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->filterMode(), FilterMode::Point);
    EXPECT_EQ(tex->GetPixel32(1, 0), Color32(40, 90, 230, 255));

    // The animator sits on the root because clip channels name their targets by path from there:
    // "Base/Upper" below is the same path that Find takes above.
    auto* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(model->clips().size(), 2u);
    EXPECT_EQ(animator->clips(), model->clips());
    EXPECT_EQ(model->clips()[0]->name(), "Bend");
    EXPECT_FLOAT_EQ(model->clips()[0]->length(), 2.0f);
    EXPECT_TRUE(model->clips()[0]->isLooping());
    EXPECT_EQ(model->clips()[1]->channels()[0].path, "Base");
    EXPECT_EQ(model->clips()[1]->channels()[0].interpolation, AnimationInterpolation::Step);
    EXPECT_EQ(model->clips()[0]->channels()[0].path, "Base/Upper");

    // A copy's skin follows the copy's own bones.
    SceneObject* copy = model->Instantiate();
    ASSERT_NE(copy, nullptr);
    auto* copySkin = copy->transform()->Find("Body")->sceneObject()->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(copySkin->bones()[1].Get(), copy->transform()->Find("Base/Upper"));
    // A mesh has no ties to one tree, so the original and the copy share a single object; only the
    // bone references have to be redirected.
    EXPECT_EQ(copySkin->sharedMesh(), skin->sharedMesh());
    EXPECT_TRUE(errors.empty()) << AllErrors();
}

TEST_F(ModelTest, NodesAreMirroredIntoOurSpaceAndAGltfTextLoadsToo) {
    std::string error;
    // Load gets a name and bytes, no file extension, so the bytes alone tell JSON text from the
    // binary form.
    auto model = Model::Load("tri", Bytes(Triangle()), error);
    ASSERT_NE(model, nullptr) << error;
    Transform* tri = model->root()->transform()->Find("tri");
    ASSERT_NE(tri, nullptr);
    // Only x changes sign: the file's translation [1, 2, 3] becomes (-1, 2, 3).
    EXPECT_EQ(tri->localPosition(), Vector3(-1, 2, 3));
    auto mesh = tri->sceneObject()->GetComponent<MeshFilter>()->sharedMesh();
    // Vertices are mirrored as well as nodes. With only one of the two done, the mesh would sit
    // the wrong way round on its node.
    EXPECT_EQ(mesh->vertices()[1], Vector3(-1, 0, 0));
    // The file's counter-clockwise front, mirrored, is our clockwise front: two corners swap.
    EXPECT_EQ(mesh->triangles(), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(model->root()->GetComponent<Animator>(), nullptr) << "no clips, no animator";
}

// Neither file has a NORMAL attribute, so the normals checked here are worked out from the faces.
// Strip and fan describe the same square and have to end as the same index list.
TEST_F(ModelTest, StripsAndFansBecomeTrianglesAndAMeshWithoutNormalsGetsItsFacesOwn) {
    // A square of four corners, bottom left, bottom right, top left, top right, facing the
    // file's +z; as a strip, and with the corners in fan order (bottom left first, round).
    auto square = [](int mode, const char* order) {
        // In glTF, mode 5 is a triangle strip and mode 6 a fan. Four VEC3 corners take 48 bytes
        // and four 16-bit indices 8, which gives the 56 of the buffer.
        return std::string(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
            "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "mode": )") +
               std::to_string(mode) + R"(}]}],
            "buffers": [{"byteLength": 56, "uri": "data:application/octet-stream;base64,)" +
               "AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAACAvwAAgD8AAAAAAACAPwAAgD8AAAAA" + order + R"("}],
            "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 8}],
            "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 4},
                          {"bufferView": 1, "componentType": 5123, "type": "SCALAR", "count": 4}]})";
    };
    // As a strip this is triangle 0 1 2 and then 2 1 3: each second triangle of a strip has two
    // corners exchanged to keep its facing.
    const char* inOrder = "AAABAAIAAwA=";  // 0 1 2 3
    // In a fan each triangle starts at the first corner, so this gives 0 1 3 and 0 3 2.
    const char* round = "AAABAAMAAgA=";    // 0 1 3 2
    for (auto [mode, order] : {std::pair{5, inOrder}, std::pair{6, round}}) {
        std::string error;
        auto model = Model::Load("square", Bytes(square(mode, order)), error);
        ASSERT_NE(model, nullptr) << error;
        auto mesh = model->root()->transform()->GetChild(0)->sceneObject()->GetComponent<MeshFilter>()->sharedMesh();
        // A flat normal belongs to one face, so the two triangles cannot share corners: four
        // indexed vertices grow to 2 * 3 = 6.
        ASSERT_EQ(mesh->vertices().size(), 6u) << "two flat triangles, each with its own corners";
        // Mirroring x leaves z alone, so a face that looks along the file's +z looks along our +z
        // too.
        for (Vector3 n : mesh->normals()) EXPECT_EQ(n, Vector3(0, 0, 1)) << "mode " << mode;
        // With corners numbered afresh from 0 to 5, the triangles would be 0 1 2 and 3 4 5; the
        // mirroring swaps the last two of each.
        EXPECT_EQ(mesh->triangles(), (std::vector<int32_t>{0, 2, 1, 3, 5, 4}));
        // Both triangles turn the same way: the second of a strip is not flipped over.
        auto turn = [&](int t) {
            const auto& v = mesh->vertices();
            const auto& i = mesh->triangles();
            // The sign of z tells which way the triangle turns in the xy plane. `t` is a position
            // in the index list, not a triangle number, so the second triangle is turn(3).
            return Vector3::Cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]).z;
        };
        // The product is positive only if both signs agree and neither is zero, so a triangle
        // without area fails as well.
        EXPECT_GT(turn(0) * turn(3), 0) << "mode " << mode;
    }
}

TEST_F(ModelTest, BrokenOrOutwardLookingFilesAreRefusedWithTheReason) {
    // Like the default buffer, but with an index 7 for a mesh of 3 vertices.
    const std::string outOfRange =
        R"("uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAcAAAA=")";
    const std::string data =
        R"("data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=")";
    // A picture in a buffer view of 9 or 64 M bytes from byte 36 of a 44-byte buffer.
    auto picture = [&](const char* length) {
        // The view starts at byte 36, which leaves 44 - 36 = 8 bytes, so 9 is the smallest length
        // that runs over the end. `data` brings its own quotes.
        return R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 44, "uri": )" + data +
               R"(}], "bufferViews": [{"buffer": 0, "byteOffset": 36, "byteLength": )" + length +
               R"(}], "images": [{"bufferView": 0, "mimeType": "image/png"}]})";
    };
    auto withAsset = [&](const std::string& asset) {
        // The first comma in the text is the one after the asset object. All before it is
        // replaced, so `asset` must bring the outer opening brace and must not close it.
        std::string t = Triangle();
        return asset + t.substr(t.find(','));
    };
    // A binary file whose buffer 0 (its own chunk) is missing, and a picture in it.
    auto noChunk = [] {
        // The JSON chunk of a binary glTF has to fill a multiple of four bytes; spaces pad it
        // without changing its meaning.
        std::string json =
            R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 4}], "bufferViews": [{"buffer": 0, )"
            R"("byteLength": 4}], "images": [{"bufferView": 0, "mimeType": "image/png"}]})";
        while (json.size() % 4) json += ' ';
        // Least significant byte first, as the binary header wants its numbers.
        auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        // The total length counts 12 bytes of file header and 8 of chunk header, hence 20 plus the
        // JSON.
        return "glTF" + u32(2) + u32(static_cast<uint32_t>(20 + json.size())) +
               u32(static_cast<uint32_t>(json.size())) + "JSON" + json;
    };
    std::string points = Triangle();
    // 13 is the length of the text searched for, closing brace included, so the replacement has to
    // write that brace again. Mode 0 is points.
    points.replace(points.find(R"("indices": 1})"), 13, R"("indices": 1, "mode": 0})");
    // The case with only a header passes its length, 12, because a plain C string would end at the
    // first zero byte; it claims 0xFFFF = 65535 bytes. A count of 300 would need 300 * 12 = 3600
    // bytes of a 36-byte view, and joint 5 is named in a file with one node.
    struct Case {
        std::string bytes, reason;
    } cases[] = {
        {picture("9"), "picture 0: its buffer view 0 (9 bytes at 36) runs past its buffer (44 bytes)"},
        {picture("67108864"), "runs past its buffer"},
        {noChunk(), "not a glTF 2.0 model"},
        {withAsset(R"({"asset": {"version": "1.0"})"), "asset.version is \"1.0\": only glTF 2.x is read"},
        {withAsset(R"({"extensionsRequired": ["KHR_draco_mesh_compression"], "asset": {"version": "2.0"})"),
         "extensionsRequired names \"KHR_draco_mesh_compression\""},
        {points, "mesh 0: primitive 0 is made of points"},
        {"", "no data"},
        {"not a model at all", "not a glTF 2.0 model"},
        {std::string("glTF\x02\0\0\0\xff\xff\0\0", 12), "not a glTF 2.0 model"},
        {Triangle(R"("uri": "mesh.bin")"), "outside file \"mesh.bin\""},
        {Triangle("", R"("count": 300)"), "reaches past its buffer"},
        {Triangle(outOfRange), "accessor 1 (indices) of mesh 0: index 7 is outside its 3 vertices"},
        {Triangle("", R"("count": 3)", R"(, "skins": [{"joints": [5]}])", R"("skin": 0, )"), "joint 5 is not a node"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Model::Load("bad", Bytes(c.bytes), error), nullptr) << c.reason;
        // The reason may be any part of the message, so a case can give just the telling words.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Destroyed objects leave the scene at the flush; counting before it could still find trees
    // that were already given up.
    Scene::Get().FlushDestroyed();
    EXPECT_EQ(Scene::Get().hiddenRootCount(), 0u) << "a half-built tree is not left behind";
}

TEST_F(ModelTest, ACorruptModelInAPackageIsANullAssetWithAnErrorNamingItAndTheRestLoads) {
    PackageWriter w("hero");
    w.AddAsset("hero", AssetKind::Model, Totem());
    std::vector<uint8_t> broken = Totem();
    broken.resize(broken.size() / 2);
    w.AddAsset("hero@broken", AssetKind::Model, broken);
    auto pkg = Package::LoadFromFile(Write(w, "hero.pkg"));
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->LoadAsset("hero@broken"), nullptr);
    // Exactly one: the refusal is logged once, although the caller asked for no reason.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("asset \"hero@broken\": not a glTF 2.0 model"), std::string::npos) << errors[0];
    auto hero = pkg->LoadAsset<Model>("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(pkg->LoadAsset("hero"), hero);
    // `hero` still holds a reference, so the Model object itself stays valid to call; what it
    // owned is gone, and it answers with null and an empty list.
    pkg->Unload(true);
    EXPECT_EQ(hero->root(), nullptr) << "destroyed with its package";
    EXPECT_TRUE(hero->clips().empty());
}

}  // namespace
}  // namespace Pellor
