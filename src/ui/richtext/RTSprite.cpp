/*
 * Turns the quad tokens of a rich text into sprite boxes on a child graphic of the label. At a
 * mesh build the tokens are parsed into a pooled list, the placeholder glyph boxes are squared
 * inside the text's own vertex stream, and the board copies each box together with its sprite
 * name. Glyph numbers become stream positions counted from the start of the stream, so this step
 * has to run before outline or shadow copies go in front of the glyphs. The board later resolves
 * its pictures through the lookup at the end, whose atlas table is shared by all labels.
 */
#include "ui/richtext/RTSprite.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/collections/Caches.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/AssetSystem.h"
#include "resources/AssetUIAtlas.h"
#include "ui/label/UILabel.h"
#include "ui/richtext/RTSpriteBoard.h"

namespace Varnix {

bool RTSprite::alignCenter = true;

namespace {
constexpr const char* kBoardName = "RTSpriteBoard";
}  // namespace

RTSpriteBoard* RTSprite::VX_FindSpriteBoard(const UILabel& label) {
    Pellor::Transform* t = label.transform();
    if (!t) return nullptr;
    for (Pellor::Transform* child : t->children())
        if (child->sceneObject()->name() == kBoardName) return child->sceneObject()->GetComponent<RTSpriteBoard>();
    return nullptr;
}

// Returns null for a label without a RectTransform or one being destroyed, so no child is created
// under a dying label; callers have to check.
RTSpriteBoard* RTSprite::VX_GetSpriteBoard(UILabel& label) {
    Pellor::RectTransform* parent = label.rectTransform();
    if (!parent || label.IsDestroying()) return nullptr;
    RTSpriteBoard* board = nullptr;
    // Kept apart from the pointer: a child with the right name but no board component gives null,
    // and doesn't lead to another child of that name at the next mesh build.
    bool found = false;
    for (Pellor::Transform* child : parent->children())
        if (child->sceneObject()->name() == kBoardName) {
            found = true;
            board = child->sceneObject()->GetComponent<RTSpriteBoard>();
            break;
        }
    if (!found) {
        Pellor::SceneObject* o =
            Pellor::Scene::Get().CreateObject(kBoardName, Pellor::RectTransform::StaticClass(), parent);
        o->setLayer(label.sceneObject()->layer());
        auto* rt = dynamic_cast<Pellor::RectTransform*>(o->transform());
        rt->setLocalScale({1, 1, 1});
        // Anchors on opposite corners with a zero size delta make the board's rect equal to the
        // label's, also after the label is resized.
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({1, 1});
        rt->setSizeDelta({0, 0});
        rt->setAnchoredPosition({0, 0});
        rt->setLocalPosition({rt->localPosition().x, rt->localPosition().y, 0});
        board = o->AddComponent<RTSpriteBoard>();
        board->setRaycastTarget(false);  // also before it wakes, under an inactive label
    }
    // Copied on every call, since the label's pivot can change. The boxes are in the label's local
    // space, whose origin is the pivot, so equal pivots keep the sprites over their glyphs.
    if (board)
        if (auto* rt = board->rectTransform()) rt->setPivot(parent->pivot());
    return board;
}

void RTSprite::VX_OnStart(UILabel& label) {
    if (RTSpriteBoard* board = VX_GetSpriteBoard(label)) board->setEnabled(true);
}

void RTSprite::VX_OnPopulateMesh(UILabel& label, const std::vector<TextToken>& tokens, UIVertexStream& uivertexs,
                                 int32_t, int32_t glyphs) {
    RTSpriteBoard* board = VX_GetSpriteBoard(label);
    auto* list = ListCache<SpriteData>::Acquire();
    VX_HandleToken(tokens, *list, label.fontSize());
    VX_HandleMesh(uivertexs, *list, board, glyphs);
    ListCache<SpriteData>::Release(list);
}

void RTSprite::VX_HandleToken(const std::vector<TextToken>& tokens, std::vector<SpriteData>& list, int32_t fontSize) {
    list.clear();
    for (const TextToken& t : tokens) {
        if (t.type != TextTokenType::QUAD) continue;
        const std::string& tag = t.tag();
        int32_t f = RichText::VX_KeyIndex(tag, "f=");
        // A quad without a name gets no entry, so its placeholder is neither squared nor made
        // transparent here.
        if (f < 0) continue;
        std::string name = RichText::VX_ReadString(tag, f);
        if (name.empty()) continue;
        SpriteData d;
        d.name = std::move(name);
        int32_t s = RichText::VX_KeyIndex(tag, "s=");
        d.size = s >= 0 ? RichText::VX_ReadInt(tag, s, 1) : fontSize;
        if (d.size <= 0) d.size = fontSize;  // as the placeholder: no usable size is the font size
        int32_t o = RichText::VX_KeyIndex(tag, "o=");
        d.offset = o >= 0 ? RichText::VX_ReadFloat(tag, o, 0) : 0;
        d.idx = t.index;
        list.push_back(std::move(d));
    }
}

void RTSprite::VX_HandleMesh(UIVertexStream& uivertexs, const std::vector<SpriteData>& list, RTSpriteBoard* spriteBoard,
                             int32_t glyphs) {
    if (!spriteBoard) return;
    // With no sprites left in the text, the board drops its old entries and is marked dirty, or
    // the sprites of the previous text would stay on screen.
    if (list.empty()) {
        spriteBoard->Reset();
        spriteBoard->VX_UpdateSprite();
        return;
    }
    spriteBoard->VX_ClearVertexData();
    if (uivertexs.empty()) return;
    for (const SpriteData& d : list) {
        // Only placeholders among the laid-out glyphs; the later ones are cut off too.
        if (d.idx < 0 || d.idx >= glyphs) break;
        // Six vertices per glyph: glyph 3 starts at vertex 18. Their order is top left, top right,
        // bottom right, bottom right, bottom left, top left.
        int32_t i = 6 * d.idx;
        if (alignCenter)
            VX_modifySpriteCenter(uivertexs, i);
        else
            VX_modifySpriteNormal(uivertexs, i);
        spriteBoard->VX_OnPopulateVertex(uivertexs, i, d.offset, d.name);
    }
    spriteBoard->VX_UpdateSprite();
}

// Keeps the width and the middle height, and sets the height to the width. A box with x 10 to 30
// and y 4 to 12 has h = 10 and m = 8, so it then spans y -2 to 18.
void RTSprite::VX_modifySpriteCenter(UIVertexStream& v, int32_t i) {
    float h = (v[i + 1].position.x - v[i].position.x) / 2;
    float m = (v[i].position.y + v[i + 2].position.y) / 2;
    for (int k : {0, 1, 5}) v[i + k].position.y = m + h;
    for (int k : {2, 3, 4}) v[i + k].position.y = m - h;
}

// Keeps the bottom edge and puts the top one box width above it: width 20 and bottom 4 give top
// 24.
void RTSprite::VX_modifySpriteNormal(UIVertexStream& v, int32_t i) {
    float w = v[i + 1].position.x - v[i].position.x;
    v[i].position.y = v[i + 4].position.y + w;
    v[i + 5].position.y = v[i + 4].position.y + w;
    v[i + 1].position.y = v[i + 2].position.y + w;
}

void RTSprite::VX_OnReset(UILabel& label) {
    // A label that never had a board gets none made for its reset.
    RTSpriteBoard* board = VX_FindSpriteBoard(label);
    if (!board) return;
    board->setEnabled(false);
    board->Reset();
}

// Kept to this one function, so that the view manager's own atlas lookup can take its place.
std::shared_ptr<Pellor::Sprite> RTSprite::VX_FindSprite(const std::string& spriteName) {
    // The part before the @ names the atlas: "Icons@coin_1" is looked up in "ui_atlas_icons". A
    // name without an @, or starting with one, gives null; the animation code relies on this for
    // prefixes that hold no atlas.
    size_t at = spriteName.find('@');
    if (at == std::string::npos || at == 0) return nullptr;
    std::string atlasName = "ui_atlas_" + spriteName.substr(0, at);
    std::transform(atlasName.begin(), atlasName.end(), atlasName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static std::unordered_map<std::string, std::shared_ptr<Assets::AssetUIAtlas>> s_Atlases;
    std::shared_ptr<Assets::AssetUIAtlas>& atlas = s_Atlases[atlasName];
    // An atlas that is being destroyed is loaded again in the same table slot.
    if (!atlas || atlas->IsDestroying()) {
        atlas = std::dynamic_pointer_cast<Assets::AssetUIAtlas>(
            AssetSystem::VX_GetInstance()->VX_LoadObjectImage(atlasName));
        if (!atlas) {
            // A failed load leaves no entry behind, so the next lookup tries again. The erase ends
            // the life of the reference, which must not be used after it.
            s_Atlases.erase(atlasName);
            return nullptr;
        }
        AssetSystem::VX_GetInstance()->VX_RetainRef(atlasName);
    }
    return atlas->VX_GetSpriteInMap(spriteName);
}

}  // namespace Varnix
