-- The small widgets as a game's scripts meet them on the player: a stroke drawn on the
-- drawing board by an injected touch, a name tag that follows a moving scene object, and the
-- points of a line renderer kept by a UI element.

local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_widgets")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local view = go:GetComponent("UIUpdateGroup")

local function at(obj)
  local p = Varnix.UIManager.UICamera:WorldToScreenPoint(obj.transform.position)
  return math.floor(p.x + 0.5), math.floor(p.y + 0.5)
end
local function touch(phase, x, y) Pellor.Device.Send(string.format("touch 0 %s %d %d", phase, x, y)) end
-- A command acts on the next frame and its events in the one after: wait for both.
local function settle() frames(3) end

local got = {}
on_event = function(name, ...)
  if type(name) == "string" and name:sub(1, 2) == "E_" then return end
  got[#got + 1] = { name, ... }
end

local board = view.board
local function pixel(x, y) return board.texture:GetPixel(x, y) end
local function is(c, r, g, b) return math.abs(c.r - r) < 0.01 and math.abs(c.g - g) < 0.01 and math.abs(c.b - b) < 0.01 end

case("a stroke shows on the drawing board between press and release", function()
  frames(1)
  local paper = board.texture
  expect({ paper.width, paper.height }, { 200, 100 }, "a pixel per unit of the element")
  expect_true(is(pixel(100, 50), 0, 0, 0), "black before the stroke")
  got = {}
  local x0, y0 = at(board)
  touch("began", x0 - 40, y0)
  settle()
  expect({ got[1][1], got[1][2], got[1][3] }, { "draw_down", "sketch", board })
  expect(board.isDrawing, true)
  -- 45 screen pixels are 80 units of the board: one frame's move, the gap filled.
  touch("moved", x0 + 5, y0)
  settle()
  touch("ended", x0 + 5, y0)
  settle()
  expect(got[#got][1], "draw_up")
  expect(board.isDrawing, false)
  -- The finger went from local x -71 to +9 (screen pixels over the root's scale), at y 0.
  for _, x in ipairs({ 30, 60, 100, 105 }) do
    expect_true(is(pixel(x, 50), 1, 0.9, 0.1), "the pen's yellow at column " .. x)
  end
  expect_true(is(pixel(160, 50), 0, 0, 0), "beyond the stroke")
  expect_true(is(pixel(60, 95), 0, 0, 0), "above the pen's reach")
  board:Clear()
  expect_true(is(pixel(60, 50), 0, 0, 0), "cleared to the background")
  board:Clear(Color(0, 0, 1, 1))
  expect_true(is(pixel(0, 0), 0, 0, 1))
end)

case("a resized board keeps its picture and gives new pixels the background", function()
  board.backgroundColor = Color(0.2, 0.2, 0.2, 1)
  board:Clear(Color(1, 0, 0, 1))
  board.rectTransform.sizeDelta = Vector2(300, 100)
  frames(1)
  expect(board.texture.width, 300)
  expect_true(is(pixel(10, 10), 1, 0, 0), "kept")
  expect_true(is(pixel(250, 10), 0.2, 0.2, 0.2), "new")
  board.rectTransform.sizeDelta = Vector2(1e9, -5)
  frames(1)
  expect({ board.texture.width, board.texture.height }, { 4096, 1 }, "out of range sizes still give a paper")
  board.rectTransform.sizeDelta = Vector2(200, 100)
  board.penSize = 1e30
  board:OnPointerDown()
  frames(2)
  board:OnPointerUp()
  expect(board.texture.width, 200, "a huge pen is bounded by the paper")
end)

local tag = view.fw_tag
local walker = Varnix.AssetSystem.GetInstance():LoadObject("obj_test_walker")

-- Where the main camera shows a world point, on the screen.
local function shown(p)
  local s = Pellor.SceneObject.Find("Scene Camera"):GetComponent("Camera"):WorldToScreenPoint(p)
  return math.floor(s.x + 0.5), math.floor(s.y + 0.5)
end

case("a name tag tracks a moving scene object through both cameras", function()
  walker.transform.position = Vector3(0, 0, 6)
  tag:SetTarget(walker)
  expect({ at(tag) }, { shown(Vector3(0, 0.5, 6)) }, "placed at once, with its offset")
  for i = 1, 5 do
    walker.transform.position = Vector3(-1 + i * 0.4, 0, 6)
    frames(1)
    expect({ at(tag) }, { shown(Vector3(-1 + i * 0.4, 0.5, 6)) }, "late in the frame it moved in")
  end
  expect_near(tag.transform.localPosition.z, 0, 1e-4)
  tag:SetActive(false)
  walker.transform.position = Vector3(1, 0, 6)
  frames(1)
  tag:SetActive(true)
  expect({ at(tag) }, { shown(Vector3(1, 0.5, 6)) }, "re-placed when shown again")
  tag:SetPosition(Vector3(0, 0, 8))
  expect({ at(tag) }, { shown(Vector3(0, 0.5, 8)) })
  tag:SetValue("not an object")
  expect(tag.target, walker.transform)
  tag:OnReset()
  expect(tag.target, nil)
  walker.transform.position = Vector3(0, 1, 6)
  frames(1)
  expect({ at(tag) }, { shown(Vector3(0, 0.5, 8)) }, "without a target it stays")
end)

case("the line keeps its points for the renderer on its object", function()
  local line = view.line
  local lr = line.sceneObject:GetComponent("LineRenderer")
  line:AddPoint(Vector3(0, 0, 0))
  line:AddPoint(Vector3(1, 0, 0))
  line:AddPoint(Vector3(1, 1, 0))
  expect(lr.positionCount, 3)
  line:SetPoint(5, Vector3(9, 9, 9))
  line:SetPoint(1, Vector3(2, 0, 0))
  expect({ lr.positionCount, lr:GetPosition(1).x }, { 3, 2 })
  line:RemovePoint(Vector3(0, 0, 0))
  expect({ lr.positionCount, lr:GetPosition(0).x }, { 2, 2 })
  line:RemovePoint(7)
  line:RemovePoint(0)
  expect({ lr.positionCount, lr:GetPosition(0).y }, { 1, 1 })
  line:SetLineUVTiling(Vector2(4, 1))
  line:ClearPoint()
  expect({ lr.positionCount, line.pointCount }, { 0, 0 })
end)
