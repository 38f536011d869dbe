-- Labels with markup as a view's script meets them, drawn by the player: each effect lands on
-- its own glyphs (probed in a capture of the UI camera), inline sprites animate, a link that
-- wraps answers a tap on either line, and a label given back to its pool draws again.

local SCREEN_W, SCREEN_H = 450, 900
local SCALE = SCREEN_W / 800 -- the UI root's reference width
local BLOCK = "\226\150\160" -- U+25A0, a solid square: easy to find in a picture

local labels = {}
local function label(text, y, width)
  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_label")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  local lb = go:GetComponent("UILabel")
  lb.anchoredPosition = Vector3(0, y, 0)
  if width then lb.sizeDelta = Vector3(width, 240, 0) end
  lb.text = text
  labels[#labels + 1] = go
  return lb, go
end

local function clear()
  for _, go in ipairs(labels) do go:SetActive(false) end
  labels = {}
end

local shots = 0
local function capture()
  frames(2)
  shots = shots + 1
  local camera = Pellor.SceneObject.Find("UI Camera"):GetComponent("Camera")
  local path = Varnix.GlobalPath.PersistentPath .. "/label" .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(camera, { x = 0, y = 0, width = SCREEN_W, height = SCREEN_H }, 0, path)
end

-- The screen rows of a label's rectangle (centre anchored, pivot in the middle).
local function band(y, height)
  local cy = SCREEN_H / 2 + y * SCALE
  local h = (height or 120) * SCALE / 2
  return math.floor(cy - h), math.ceil(cy + h)
end

local kinds = {
  red = function(c) return c.r > 0.7 and c.g < 0.3 and c.b < 0.3 end,
  blue = function(c) return c.b > 0.7 and c.r < 0.3 and c.g < 0.3 end,
  green = function(c) return c.g > 0.7 and c.r < 0.3 and c.b < 0.3 end,
  yellow = function(c) return c.r > 0.7 and c.g > 0.7 and c.b < 0.3 end,
  white = function(c) return c.r > 0.8 and c.g > 0.8 and c.b > 0.8 end,
}

-- Where pixels of a kind lie in rows y0..y1: count and bounds.
local function find(pic, kind, y0, y1)
  local test, n = kinds[kind], 0
  local box = { x0 = math.huge, x1 = -math.huge, y0 = math.huge, y1 = -math.huge }
  for y = y0, y1 do
    for x = 0, SCREEN_W - 1 do
      if test(pic:GetPixel(x, y)) then
        n = n + 1
        box.x0, box.x1 = math.min(box.x0, x), math.max(box.x1, x)
        box.y0, box.y1 = math.min(box.y0, y), math.max(box.y1, y)
      end
    end
  end
  box.n = n
  return box
end

case("colour, gradient, outline, shadow and underline land on exactly their glyphs", function()
  label("<c=#FF0000>" .. BLOCK .. BLOCK .. "</c>" .. BLOCK .. BLOCK, 600)
  label("<g=1 #FF0000 #0000FF>" .. BLOCK .. "</g>", 450)
  label(BLOCK .. "<o=1 #00FF00 v=4,4,0,0>" .. BLOCK .. "</o>" .. BLOCK, 300)
  label(BLOCK .. "<s=1 #00FF00 v=8,-8>" .. BLOCK .. "</s>" .. BLOCK, 150)
  label(BLOCK .. BLOCK .. "<u=3 #FFFF00>" .. BLOCK .. BLOCK .. "</u>", 0)
  local pic = capture()

  local red, white = find(pic, "red", band(600)), find(pic, "white", band(600))
  expect_true(red.n > 100 and white.n > 100, "red and white glyphs")
  expect_true(red.x1 < white.x0, "the first two glyphs are red, the last two white")
  expect_near(white.x1 - white.x0, red.x1 - red.x0, 3, "two glyphs each")

  local gr, gb = find(pic, "red", band(450)), find(pic, "blue", band(450))
  expect_true(gr.n > 10 and gb.n > 10, "both ends of the gradient")
  expect_true(gr.x0 < gb.x0 and gr.x1 < gb.x1, "red on the left, blue on the right")

  local glyphs, green = find(pic, "white", band(300)), find(pic, "green", band(300))
  expect_true(green.n > 20, "an outline")
  local third = (glyphs.x1 - glyphs.x0) / 3
  expect_true(green.x0 > glyphs.x0 + third * 0.7 and green.x1 < glyphs.x1 - third * 0.7,
    "only around the middle glyph")
  expect_true(green.y1 > glyphs.y1 - 1 and green.y0 < glyphs.y0 + 1, "above and below it")

  glyphs, green = find(pic, "white", band(150)), find(pic, "green", band(150))
  expect_true(green.n > 20, "a shadow")
  expect_true(green.y0 < glyphs.y0, "below the glyphs")
  expect_true(green.x0 > glyphs.x0 + third * 0.7 and green.x1 <= glyphs.x1, "right of the middle glyph only")

  glyphs = find(pic, "white", band(0))
  local line = find(pic, "yellow", band(0))
  expect_true(line.n > 20, "an underline")
  expect_near(line.x0, glyphs.x0 + (glyphs.x1 - glyphs.x0) / 2, 4, "from the third glyph")
  expect_near(line.x1, glyphs.x1, 3, "to the last")
  expect_true(line.y1 < glyphs.y0 + 3, "under the glyphs")
  clear()
end)

case("non-ASCII text and wrapped lines keep their spans", function()
  -- An emoji takes two UTF-16 units and an accented letter one: the colour must still
  -- fall on the block after them.
  label("\240\159\152\128\195\169<c=#FF0000>" .. BLOCK .. "</c>" .. BLOCK, 600)
  local wrapped = label(BLOCK .. BLOCK .. " <c=#FF0000>" .. BLOCK .. BLOCK .. "</c>", 300, 200)
  local pic = capture()
  local red, white = find(pic, "red", band(600)), find(pic, "white", band(600))
  expect_true(red.n > 100, "the coloured block")
  expect_true(white.x1 > red.x1 and white.x0 < red.x0, "white before and after it")
  red, white = find(pic, "red", band(300, 240)), find(pic, "white", band(300, 240))
  expect_true(red.n > 100 and white.n > 100, "both lines")
  expect_true(red.y1 < white.y0, "the coloured word wrapped to the second line")
  expect(wrapped.rawText, BLOCK .. BLOCK .. " " .. BLOCK .. BLOCK)
  expect(wrapped.rawTextLength, 5)
  expect(wrapped.textLength, 5 + 11 + 4)
  clear()
end)

case("an inline sprite sits in its placeholder and animates", function()
  -- The atlas and its sheet (red and blue frames of "fire", then a green star) come from
  -- their packages, the sprites cut by the atlas's authored rectangles.
  local lb, go = label(BLOCK .. "<f=icons@fire_1 s=60>" .. BLOCK .. "<f=icons@star>", 600)
  frames(1)
  expect(lb.rawText, BLOCK .. "<quad size=60>" .. BLOCK .. "<quad>")
  expect_true(go.transform:Find("RTSpriteBoard") ~= nil, "a board child of the label")
  local pic = capture()
  local glyphs, fire = find(pic, "white", band(600)), find(pic, "red", band(600))
  local star = find(pic, "green", band(600))
  expect_true(fire.n > 200, "the first frame")
  expect_true(fire.x0 > glyphs.x0 and fire.x1 < glyphs.x1, "between the two glyphs")
  expect_near(fire.x1 - fire.x0, fire.y1 - fire.y0, 2, "square")
  expect_true(star.n > 100 and star.x0 > glyphs.x1, "the second sprite after the last glyph")
  local seen = { red = 0, blue = 0 }
  for _ = 1, 5 do
    frames(15)
    pic = capture()
    if find(pic, "blue", band(600)).n > 200 then seen.blue = seen.blue + 1 end
    if find(pic, "red", band(600)).n > 200 then seen.red = seen.red + 1 end
  end
  expect_true(seen.blue >= 2 and seen.red >= 2, "frames 1 and 2 take turns")
  lb.text = BLOCK .. "<c=#FF0000></c>"
  pic = capture()
  expect(find(pic, "green", band(600)).n, 0, "sprites of a text without them go")
  clear()
end)

case("a link that wraps answers a tap on either line, and the label's click follows", function()
  local lb = label("<h=shop v=gem>" .. BLOCK .. BLOCK .. BLOCK .. " " .. BLOCK .. BLOCK .. BLOCK .. "</h>", 0, 260)
  lb.ePressClick, lb.eParam = "click", "p"
  local got = {}
  on_event = function(...) got[#got + 1] = { ... } end
  local pic = capture()
  local glyphs = find(pic, "white", band(0, 240))
  local mid = (glyphs.y0 + glyphs.y1) / 2
  local upper, lower = find(pic, "white", math.floor(mid), glyphs.y1), find(pic, "white", glyphs.y0, math.floor(mid))
  expect_true(upper.n > 100 and lower.n > 100, "two lines")
  local function tap(x, y)
    got = {}
    Pellor.Device.Send(string.format("tap %d %d", x, y))
    frames(3)
    return got
  end
  local first = tap((upper.x0 + upper.x1) / 2, (upper.y0 + upper.y1) / 2)
  expect(first[1], { "shop", "gem" }, "the first line")
  expect(first[2][1], "click", "then the label's own message")
  expect(first[2][2], "p")
  local second = tap((lower.x0 + lower.x1) / 2, (lower.y0 + lower.y1) / 2)
  expect(second[1], { "shop", "gem" }, "the second line")
  local outside = tap(upper.x1 + 40, (upper.y0 + upper.y1) / 2)
  expect(#outside, 1, "beside the link only the label's click")
  expect(outside[1][1], "click")
  lb:OnReset()
  local after = tap((upper.x0 + upper.x1) / 2, (upper.y0 + upper.y1) / 2)
  expect(after[1][1], "click", "a reset label has no link areas until its next build")
  on_event = nil
  clear()
end)

case("a label given back to its pool draws its text again", function()
  local lb, go = label("<c=#FF0000>" .. BLOCK .. BLOCK .. "</c>", 300)
  frames(1)
  lb:OnReset()
  expect(lb.handleTokenBit, 0)
  expect(lb.rawText, "")
  expect(go.transform:Find("RTSpriteBoard"), nil, "a reset makes no sprite board")
  go:SetActive(false)
  frames(1)
  go:SetActive(true)
  lb.text = "<c=#FF0000>" .. BLOCK .. BLOCK .. "</c>" -- the same text again
  local pic = capture()
  expect_true(find(pic, "red", band(300)).n > 100, "drawn, with its colour")
  lb:SetValue(12)
  expect(lb.text, "12")
  lb:SetValue(nil)
  expect(lb.text, "12")
  clear()
end)

case("switching rich text off shows the markup and on again parses anew", function()
  local lb = label("<c=#FF0000>a</c><h=x>b</h>", 300)
  frames(1)
  expect(lb.handleTokenBit, 6)
  lb.supportRichText = false
  frames(1)
  expect(lb.handleTokenBit, 0)
  expect(lb.rawText, "<c=#FF0000>a</c><h=x>b</h>", "the text as it is")
  lb.text = ""
  lb.supportRichText = true
  frames(1)
  expect(lb.rawText, "", "parsed again, though the text equals the last parsed one")
  lb.text = "plain"
  frames(1)
  expect(lb.handleTokenBit, 0)
  clear()
end)

case("a view reaches its label by key; authored texts are language keys", function()
  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_label_group")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  local view = go:GetComponent("UIUpdateGroup")
  local title = view.lb_title
  expect(title.text, "<c=#FF0000>Hello</c>", "translated when it woke")
  expect(title.rawText, "Hello")
  view.lb_title = 12
  expect(title.text, "12")
  expect(view:SetKValue("lb_title", "<u=1>x</u>"), true)
  expect(title.rawText, "x")
  view.lb_title = false
  expect(title.sceneObject.activeSelf, false)
  go:SetActive(false)
end)
