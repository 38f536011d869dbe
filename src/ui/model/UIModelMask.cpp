/*
 * Copies the quad that the image generates into a mesh of its own and shows it through the mesh
 * filter and renderer on the same object. Each rebuild of the image passes through OnPopulateMesh,
 * which reuses one mesh and refreshes its four corners. Without both components the image still
 * builds, but no mask mesh is fed.
 */
#include "ui/model/UIModelMask.h"

#include "core/collections/Caches.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "resources/ShaderManager.h"

namespace Varnix {

void UIModelMask::Awake() {
    Pellor::Image::Awake();
    // Only the mesh shows: the picture would draw over the model it is meant to cut.
    setColor({0, 0, 0, 0});
    m_Mesh.reset();
}

Pellor::MeshRenderer* UIModelMask::meshRenderer() {
    if (!m_MeshRenderer)
        m_MeshRenderer = Pellor::Ref<Pellor::MeshRenderer>(sceneObject()->GetComponent<Pellor::MeshRenderer>());
    return m_MeshRenderer.Get();
}

Pellor::MeshFilter* UIModelMask::meshFilter() {
    if (!m_MeshFilter)
        m_MeshFilter = Pellor::Ref<Pellor::MeshFilter>(sceneObject()->GetComponent<Pellor::MeshFilter>());
    return m_MeshFilter.Get();
}

void UIModelMask::OnPopulateMesh(Pellor::VertexHelper& vh) {
    Pellor::Image::OnPopulateMesh(vh);
    // The vertex stream as triangles: three vertices a triangle.
    auto* stream = ListCache<Pellor::Vector3>::Acquire();
    const auto& verts = vh.vertices();
    for (uint32_t i : vh.indices())
        if (i < verts.size()) stream->push_back(verts[i].position);
    // Fewer than six vertices make no quad; the mesh from an earlier rebuild, if there is one,
    // then stays as it was.
    Pellor::MeshRenderer* renderer = stream->size() >= 6 ? meshRenderer() : nullptr;
    Pellor::MeshFilter* filter = renderer ? meshFilter() : nullptr;
    if (renderer && filter) {
        // The quad's corners: the first triangle's three, and the second's middle one.
        m_TempPoints = {(*stream)[0], (*stream)[1], (*stream)[2], (*stream)[4]};
        if (!m_Mesh) {
            m_Mesh = std::make_shared<Pellor::Mesh>();
            m_Mesh->setName("UIModelMask");
        }
        // With image indices 0, 1, 2, 2, 3, 0 the stream's fifth entry is corner 3, so the four
        // points are corners 0 to 3 and s_Triangles joins them as 1, 2, 0 and 2, 3, 0.
        m_Mesh->setVertices({m_TempPoints.begin(), m_TempPoints.end()});
        m_Mesh->setTriangles({s_Triangles.begin(), s_Triangles.end()});
        filter->setSharedMesh(m_Mesh);
        renderer->setSharedMaterial(ShaderManager::VX_GetInstance()->VX_GetUIModelMaterial(true));
    }
    ListCache<Pellor::Vector3>::Release(stream);
}

void UIModelMask::OnDestroy() {
    // Uses the stored reference and not meshFilter(), so no component lookup starts during
    // destruction. The filter lets go of the mesh before the mask drops its own share.
    if (Pellor::MeshFilter* filter = m_MeshFilter.Get()) filter->setSharedMesh(nullptr);
    m_Mesh.reset();
    Pellor::Image::OnDestroy();
}

PELLOR_DEFINE_CLASS(UIModelMask)
void UIModelMask::Describe(Pellor::Class<UIModelMask>& c) { c.Base<Pellor::Image>().Module("Varnix"); }

}  // namespace Varnix
