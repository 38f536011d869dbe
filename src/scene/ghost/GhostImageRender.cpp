/*
 * Leaves fading copies of a skinned body's pose behind it as it moves. VX_Show opens a timed
 * window; within it VX_OnUpdate compares the position with that of the previous snapshot and calls
 * VX_Add, which takes a ghost from the shared pool, bakes the pose into it and lists it. The same
 * update then ages and draws the listed ghosts and returns the expired ones to the pool. Closing
 * only stops new snapshots: those already taken need further updates to be drawn, to fade and to
 * be recycled.
 */
#include "scene/ghost/GhostImageRender.h"

#include <cmath>

#include "core/time/GTime.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDraws.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ShaderManager.h"

namespace Varnix {

using Pellor::Vector3;

// ---- GhostMesh ------------------------------------------------------------------------------

GhostImageRender::GhostMesh::GhostMesh(const std::string& shaderName) : mesh(std::make_shared<Pellor::Mesh>()) {
    VX_SetMaterialShader(shaderName);
}

void GhostImageRender::GhostMesh::VX_SetMaterialShader(const std::string& shaderName) {
    ShaderManager* sm = ShaderManager::VX_GetInstance();
    // An empty name selects the ray material, any other name the material for that shader. The
    // texture and draw steps both check for a null material.
    material = shaderName.empty() ? sm->VX_GetRayMaterial(false) : sm->VX_GetMaterial(shaderName);
}

void GhostImageRender::GhostMesh::VX_BakeMesh(const Pellor::SkinnedMeshRenderer& skinned) { skinned.BakeMesh(mesh); }

void GhostImageRender::GhostMesh::VX_SetTexture(std::shared_ptr<Pellor::Texture> texture) {
    if (material) material->setMainTexture(std::move(texture));
}

// With a life of 1 and steps of 0.25 the factors are about 0.92, 0.71, 0.38 and 0, so a channel
// that began at 1 goes 0.92, 0.65, 0.25, 0.
void GhostImageRender::GhostMesh::VX_Update(float delta) {
    mTick += delta;
    // The factors of successive steps compound, so the image fades faster than a cosine. A
    // life of 0 or less has nothing left to show.
    float f = life > 0 ? Pellor::Mathf::Clamp(std::cos(mTick / life * Pellor::Mathf::PI * 0.5f), 0, 1) : 0;
    // A tick that is not finite, or a quotient that overflows, makes the cosine NaN. Multiplied
    // in, it would stay in the colour for good.
    if (!std::isfinite(f)) f = 0;
    color = Pellor::Color(color.r * f, color.g * f, color.b * f, color.a * f);
    // The age has already advanced, so a ghost without a material still expires and is recycled.
    if (!material) return;
    // Every material of ours takes a main colour (the tinted shaders read it).
    material->SetColor(COLOR_NAME, color);
    Pellor::Matrix4x4 at = Pellor::Matrix4x4::TRS(positon, quaternion, scale);
    Pellor::MeshDraws::Draw(mesh, at, material, 0);
}

// Drops the geometry and the age but keeps the mesh and material objects for reuse. Without the
// age going back to 0, a recycled ghost could count as expired before it was ever drawn.
void GhostImageRender::GhostMesh::VX_Reset() {
    if (mesh) mesh->Clear();
    mTick = 0;
}

// ---- the trail ------------------------------------------------------------------------------

GhostImageRender::GhostImageRender() = default;
GhostImageRender::~GhostImageRender() { VX_OnReset(); }

TStack<GhostImageRender::GhostPtr>& GhostImageRender::Pool() {
    static TStack<GhostPtr> pool(kPoolSize);
    return pool;
}

int GhostImageRender::PoolCount() { return Pool().Count(); }

// Calling it during a show restarts the clock. The last snapshot position is kept, so the first
// new snapshot is measured from there.
void GhostImageRender::VX_Show(float dura, float pval) {
    duration = dura;
    distance = pval;
    mTDuration = 0;
    mIsShow = true;
}

void GhostImageRender::VX_OnUpdate(Pellor::SkinnedMeshRenderer* skinned, Vector3 pos, Pellor::Quaternion quat) {
    float delta = GTime::DeltaTime();
    if (mIsShow) {
        // Measured from the last snapshot, not the last step, so slow movement adds up: at 0.2 a
        // step and a distance of 0.5, the third step (0.6) takes one. A single long jump also
        // takes just one.
        if (Vector3::Distance(pos, mPosBuffer) > distance) {
            mPosBuffer = pos;
            VX_Add(skinned, pos, quat, life, gColor);
        }
        mTDuration += delta;
        // The time is checked after the snapshot, so a duration of 0, below 0 or NaN still shows
        // for one step; the first test also keeps such a value out of the division.
        if (!(duration > 0) || mTDuration / duration >= 1) mIsShow = false;
    }
    for (size_t i = 0; i < mListGhostMesh.size();) {
        // The copied pointer keeps the ghost alive across the erase so that it can go to the pool.
        // The index stays put then, as the next ghost has moved into its place.
        GhostPtr g = mListGhostMesh[i];
        if (g->IsLifeOver()) {
            mListGhostMesh.erase(mListGhostMesh.begin() + static_cast<std::ptrdiff_t>(i));
            VX_RecoverGhostMesh(std::move(g));
            continue;
        }
        g->VX_Update(delta);
        ++i;
    }
}

void GhostImageRender::VX_Add(Pellor::SkinnedMeshRenderer* skinned, Vector3 pos, Pellor::Quaternion quat,
                              float snapshotLife, Pellor::Color color) {
    if (!skinned || skinned->IsDestroying() || !skinned->transform()) return;
    GhostPtr g = VX_CreateGhostMesh(mShaderName);
    g->VX_BakeMesh(*skinned);
    // Colour and life are copied into the ghost, so later changes to the trail's settings do not
    // touch snapshots already taken.
    g->VX_SetColor(color);
    if (std::shared_ptr<Pellor::Material> m = skinned->sharedMaterial()) g->VX_SetTexture(m->mainTexture());
    g->positon = pos;
    g->quaternion = quat * RotationOffset;
    g->scale = skinned->transform()->lossyScale();
    g->life = snapshotLife;
    mListGhostMesh.push_back(std::move(g));
}

void GhostImageRender::VX_OnReset() {
    mIsShow = false;
    // The list is emptied before recycling; the clear puts the moved-from vector into a known
    // state.
    std::vector<GhostPtr> live = std::move(mListGhostMesh);
    mListGhostMesh.clear();
    for (GhostPtr& g : live) VX_RecoverGhostMesh(std::move(g));
}

GhostImageRender::GhostPtr GhostImageRender::VX_CreateGhostMesh(const std::string& shaderName) {
    GhostPtr g = Pool().Pop();
    if (!g) return std::make_shared<GhostMesh>(shaderName);
    // A material that lost its shader (a shader manager reset) is made again.
    if (!g->material || !g->material->shader()) g->VX_SetMaterialShader(shaderName);
    return g;
}

// The caller must give up its own use of the ghost and hand it over once: pushed twice, the same
// object would be given to two snapshots.
void GhostImageRender::VX_RecoverGhostMesh(GhostPtr gMesh) {
    if (!gMesh) return;
    gMesh->VX_Reset();
    Pool().Push(std::move(gMesh));
}

// Reaches only the pooled ghosts; those still listed by a trail live on and enter the pool when
// they expire.
void GhostImageRender::VX_ClearGhostCache() {
    while (Pool().Count() > 0) Pool().Pop();
}

}  // namespace Varnix
