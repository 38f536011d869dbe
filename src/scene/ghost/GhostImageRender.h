// GhostImageRender: the after-image trail of one skinned character. While it shows, it
// takes a snapshot of the body pose each time the character has moved farther than a
// distance from the previous one; each step it fades every live snapshot and draws it as a
// one-frame mesh draw (no scene object), and recycles the expired ones. Snapshots, with
// their meshes and materials, are recycled through one pool shared by every trail, which
// the shader manager empties at its reset. A plain object owned by its character's render
// part; main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/collections/TStack.h"
#include "engine/math/Vector.h"

namespace Pellor {
class Material;
class Mesh;
class SkinnedMeshRenderer;
class Texture;
}  // namespace Pellor

namespace Varnix {

class GhostImageRender {
public:
    class GhostMesh {
    public:
        static constexpr const char* COLOR_NAME = "_Color";
        explicit GhostMesh(const std::string& shaderName);
        void VX_SetMaterialShader(const std::string& shaderName);
        void VX_BakeMesh(const Pellor::SkinnedMeshRenderer& skinned);
        void VX_SetTexture(std::shared_ptr<Pellor::Texture> texture);
        void VX_SetColor(Pellor::Color col) { color = col; }
        // Ages, fades and draws it for this step.
        void VX_Update(float delta);
        void VX_Reset();
        float Tick() const { return mTick; }
        bool IsLifeOver() const { return life < mTick; }

        std::shared_ptr<Pellor::Mesh> mesh;
        std::shared_ptr<Pellor::Material> material;
        Pellor::Vector3 positon;
        Pellor::Quaternion quaternion;
        // The body renderer's scale when the pose was taken: the pose is baked in its own
        // space, without the scale of the objects above it, which the drawing puts back.
        Pellor::Vector3 scale{1, 1, 1};
        Pellor::Color color;
        float life = 1;

    private:
        float mTick = 0;
    };
    using GhostPtr = std::shared_ptr<GhostMesh>;

    static constexpr int kPoolSize = 100;

    GhostImageRender();
    ~GhostImageRender();

    void VX_Show(float dura, float pval);
    void VX_Close() { mIsShow = false; }
    void VX_SetColor(Pellor::Color color) { gColor = color; }
    void VX_SetDefaultShader(const std::string& name) { mShaderName = name; }
    void VX_OnUpdate(Pellor::SkinnedMeshRenderer* skinned, Pellor::Vector3 pos, Pellor::Quaternion quat);
    void VX_Add(Pellor::SkinnedMeshRenderer* skinned, Pellor::Vector3 pos, Pellor::Quaternion quat, float life,
                Pellor::Color color);
    void VX_OnReset();

    static GhostPtr VX_CreateGhostMesh(const std::string& shaderName);
    static void VX_RecoverGhostMesh(GhostPtr gMesh);
    static void VX_ClearGhostCache();
    static int PoolCount();

    bool isShow() const { return mIsShow; }
    int liveCount() const { return static_cast<int>(mListGhostMesh.size()); }
    const std::vector<GhostPtr>& live() const { return mListGhostMesh; }

    float duration = 1;
    float distance = 0.5f;
    float life = 1;
    Pellor::Color gColor{0.2f, 0.2f, 0.8f, 1};
    // Applied after the pose rotation: a quarter turn, -90 degrees, about x. A pose is baked
    // in the body renderer's own space, so a body node authored z-up, turned -90 degrees
    // about x under the model, stands upright.
    static inline const Pellor::Quaternion RotationOffset{-0.7071068f, 0, 0, 0.7071068f};

private:
    static TStack<GhostPtr>& Pool();
    float mTDuration = 0;
    Pellor::Vector3 mPosBuffer;
    bool mIsShow = false;
    std::string mShaderName = "Game/Transparent/RayTransparent";
    std::vector<GhostPtr> mListGhostMesh;
};

}  // namespace Varnix
