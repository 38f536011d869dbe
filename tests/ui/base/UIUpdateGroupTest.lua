-- Key-addressed groups as a view's script meets them: the lists the packer fills, lookups
-- through the group and its accessors, run-time elements, re-keying, reset and the fades.

local function load()
  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_group")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  return go, go:GetComponent("UIUpdateGroup")
end

local function element(key)
  local ui = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_cell"):GetComponent("UIObject")
  ui.updateKey = key
  return ui
end

case("authored elements are mapped by key, nested groups keep their own", function()
  local go, group = load()
  expect(group.staticCount, 0, "nothing is mapped before the first lookup")
  expect(#group.ListUpdateUI, 3, "title, its twin and the panel; not the inner label")
  local title = group:GetUI("lb_title")
  expect(title.sceneObject.name, "title", "the first of two like keys wins")
  expect(group.staticCount, 2)
  expect(group:GetUI("lb_inner"), nil)
  local panel = group.panel
  expect(panel:GetUI("lb_inner").sceneObject.name, "inner")
  expect(group:GetUIPosition("lb_title"), Vector2(10, 20))
  expect(group:GetUIPosition("nothing"), Vector2(0, 0))
  go:SetActive(false)
end)

case("the accessors show, hide and give values", function()
  local go, group = load()
  group.lb_title = false
  expect(group.lb_title.sceneObject.activeSelf, false)
  expect(group:SetKActive("lb_title", true), true)
  expect(group.lb_title.sceneObject.activeSelf, true)
  expect(group:SetKValue("missing", 1), false)
  expect(group:SetKValue("lb_title", "text"), true)
  group.missing = "ignored"
  expect(group.missing, nil)
  expect(group[".gui"](group, "panel"), group.panel)
  go:SetActive(false)
end)

case("the key accessors of a nil group answer as for a missing key", function()
  local G = Varnix.UIUpdateGroup
  expect(G[".gui"](nil, "lb_title"), nil)
  expect(G[".sui"](nil, "lb_title", true), false)
  expect(Varnix.UIContent[".gui"](nil, "lb_title"), nil)
  expect(Varnix.UIContent[".sui"](nil, "lb_title", 1), false)
  expect_error(function() G[".gui"](nil) end)
  expect_error(function() G[".gui"]("group", "lb_title") end)
end)

case("run-time elements: like keys map by instance id, re-keying, removal", function()
  local go, group = load()
  local a, b = element("cell"), element("cell")
  group:AddUI(a)
  group:AddUI(b, true)
  expect(group.dynamicCount, 2)
  expect(a.transform.parent, go.transform)
  expect(b.transform:GetSiblingIndex(), 0, "first sibling")
  expect(group:GetDynamicUI("cell"), a)
  expect(b.updateKey, "cell", "the element keeps its key")
  local id = nil
  for k, v in pairs(group.MapDynamicUI) do if v == b then id = k end end
  expect_true(id ~= "cell", "mapped under its id")
  expect(group:ChangeUIUpdateKey(id, "cell2"), true)
  expect(b.updateKey, "cell2")
  expect(group:ChangeUIUpdateKey("cell", "cell2"), false, "the target is taken")
  expect(group:ChangeUIUpdateKey("lb_title", "x"), false, "static keys cannot be re-keyed")
  local static = element("lb_title")
  group:AddUI(static)
  expect(group:GetUI("lb_title").sceneObject.name, "title", "the static map wins")
  group:RemoveUI("cell")
  group:RemoveUI("unknown")
  expect(group.dynamicCount, 2)
  expect(group:CheckDynamicUI("cell"), false)
  group:OnReset()
  expect(group.dynamicCount, 0)
  expect(group:CheckUI("lb_title"), true, "authored elements stay mapped")
  go:SetActive(false)
end)

case("greys and fades reach every graphic below, inactive ones too, and end with a message", function()
  local go, group = load()
  local image = go.transform:Find("panel/inner").sceneObject:GetComponent("Image")
  group:SetRenderAlpha(1.5)
  expect(image.canvasRendererColor.a, 1, "clamped")
  local handle = group:CrossRenderAlpha(0, 1, 0.5, false)
  expect_true(handle > 0)
  frames(10)
  local mid = image.canvasRendererColor.a
  expect_true(mid > 0.2 and mid < 0.6, "part way: " .. mid)
  frames(30)
  expect(image.canvasRendererColor.a, 1, "ends exactly on the target")
  expect(group:CrossRenderAlpha(0, 0.25, 0, false) > 0, true, "no duration is over at once")
  expect(image.canvasRendererColor.a, 0.25)
  go:SetActive(false)
end)
