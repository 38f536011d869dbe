-- Labels in the languages a game's language table holds, drawn by the player with the default
-- font stack: a long run of distinct CJK characters never fills the glyph atlas for good, and
-- a line that mixes scripts and an emoji draws every character with a glyph of its own.
-- lua-test: no error line

local SCREEN_W, SCREEN_H = 450, 900
local SCALE = SCREEN_W / 800 -- the UI root's reference width

local function utf8char(cp)
  if cp < 0x80 then return string.char(cp) end
  if cp < 0x800 then return string.char(0xC0 + math.floor(cp / 64), 0x80 + cp % 64) end
  if cp < 0x10000 then
    return string.char(0xE0 + math.floor(cp / 4096), 0x80 + math.floor(cp / 64) % 64, 0x80 + cp % 64)
  end
  return string.char(0xF0 + math.floor(cp / 262144), 0x80 + math.floor(cp / 4096) % 64,
    0x80 + math.floor(cp / 64) % 64, 0x80 + cp % 64)
end

-- The characters of a UTF-8 text.
local function chars(s)
  local out = {}
  for c in s:gmatch("[%z\1-\127\194-\244][\128-\191]*") do out[#out + 1] = c end
  return out
end

local made = {}
local function label(x, y, w, h, size)
  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_glyph")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  local lb = go:GetComponent("UILabel")
  lb.anchoredPosition = Vector3(x, y, 0)
  lb.sizeDelta = Vector3(w, h, 0)
  if size then lb.fontSize = size end
  made[#made + 1] = go
  return lb
end

local function clear()
  for _, go in ipairs(made) do go:SetActive(false) end
  made = {}
end

local shots = 0
local function capture(name)
  frames(2)
  shots = shots + 1
  local camera = Pellor.SceneObject.Find("UI Camera"):GetComponent("Camera")
  local path = Varnix.GlobalPath.PersistentPath .. "/" .. name .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(camera, { x = 0, y = 0, width = SCREEN_W, height = SCREEN_H }, 0, path)
end

-- Ink in a screen box (x0..x1, y0..y1): the lit pixels and their bounds.
local function ink(pic, x0, x1, y0, y1)
  local n, box = 0, { x0 = math.huge, x1 = -math.huge, y0 = math.huge, y1 = -math.huge }
  for y = math.max(0, math.floor(y0)), math.min(SCREEN_H - 1, math.ceil(y1)) do
    for x = math.max(0, math.floor(x0)), math.min(SCREEN_W - 1, math.ceil(x1)) do
      local c = pic:GetPixel(x, y)
      if c.r + c.g + c.b > 1.5 then
        n = n + 1
        box.x0, box.x1 = math.min(box.x0, x), math.max(box.x1, x)
        box.y0, box.y1 = math.min(box.y0, y), math.max(box.y1, y)
      end
    end
  end
  box.n = n
  return box
end

-- Each character's screen box in a left-aligned label: its advance, measured by the widths of
-- the text's beginnings on a hidden label of the same size.
local function boxes(lb, text, x, y, w, h)
  local probe = label(0, 0, w, h, lb.fontSize)
  probe.sceneObject:SetActive(false)
  local list, prefix, left = {}, "", 0
  for _, c in ipairs(chars(text)) do
    prefix = prefix .. c
    probe.text = prefix
    local right = probe.preferredWidth
    local sx = SCREEN_W / 2 + (x - w / 2) * SCALE
    list[#list + 1] = { char = c, x0 = sx + left * SCALE, x1 = sx + right * SCALE,
      y0 = SCREEN_H / 2 + (y - h / 2) * SCALE, y1 = SCREEN_H / 2 + (y + h / 2) * SCALE }
    left = right
  end
  return list
end

-- The brightness of every pixel in a screen box, as one string, to compare two captures by.
local function picture(pic, x0, x1, y0, y1)
  local t = {}
  for y = y0, y1 do
    for x = x0, x1 do
      local c = pic:GetPixel(x, y)
      t[#t + 1] = string.format("%.2f", c.r + c.g + c.b)
    end
  end
  return table.concat(t, " ")
end

case("20,000 distinct CJK characters at 64 px, 200 at a time, all draw, and so does a greeting after them", function()
  -- A greeting stays on screen below the cells all along: its glyphs never move or change.
  local text = "你好世界 Hello"
  local steady = label(0, -750, 760, 100)
  steady.text = text
  local gy0, gy1 = math.floor(SCREEN_H / 2 - 790 * SCALE), math.floor(SCREEN_H / 2 - 710 * SCALE)
  local before = picture(capture("cjk"), 0, SCREEN_W - 1, gy0, gy1)
  local cells = {}
  for i = 0, 199 do
    local col, row = i % 10, math.floor(i / 10)
    cells[i + 1] = { lb = label(-360 + 80 * col, 762.5 - 75 * row, 80, 75),
      x = SCREEN_W / 2 + (-400 + 80 * col) * SCALE, y = SCREEN_H / 2 + (725 - 75 * row) * SCALE }
  end
  for round = 0, 99 do
    for i = 0, 199 do cells[i + 1].lb.text = utf8char(0x4E00 + round * 200 + i) end
    if round % 10 == 9 then
      local pic = capture("cjk")
      for i, cell in ipairs(cells) do
        local got = ink(pic, cell.x + 1, cell.x + 80 * SCALE - 1, cell.y + 1, cell.y + 75 * SCALE - 1)
        if got.n < 20 then
          fail(string.format("round %d: U+%04X in cell %d has no ink", round, 0x4E00 + round * 200 + i - 1, i))
        end
      end
      expect_true(picture(pic, 0, SCREEN_W - 1, gy0, gy1) == before, "round " .. round .. ": the greeting is unchanged")
    else
      frames(1)
    end
  end
  clear()

  local greeting = label(0, 0, 760, 100)
  greeting.text = text
  local pic = capture("greeting")
  for _, b in ipairs(boxes(greeting, text, 0, 0, 760, 100)) do
    if b.char ~= " " then
      expect_true(ink(pic, b.x0, b.x1, b.y0, b.y1).n > 10, "ink for " .. b.char)
    end
  end
  clear()
end)

case("a line of Latin, Cyrillic, Greek, Chinese, kana and an emoji draws each with a glyph of its own", function()
  -- The missing-glyph box, as the first face draws it, to tell it apart.
  local size = 48
  local missing = label(0, 400, 760, 80, size)
  missing.text = "\238\128\128" -- U+E000, which no default face has
  local text = "Hi Привет Ωμ 你好 かなカナ 😀"
  local mixed = label(0, 0, 760, 80, size)
  mixed.text = text
  local pic = capture("mixed")
  local box = ink(pic, 0, SCREEN_W - 1, SCREEN_H / 2 + 360 * SCALE, SCREEN_H / 2 + 440 * SCALE)
  expect_true(box.n > 10, "the box glyph draws")
  local list = boxes(mixed, text, 0, 0, 760, 80)
  expect(#list, 22)
  for _, b in ipairs(list) do
    if b.char ~= " " then
      local got = ink(pic, b.x0, b.x1, b.y0, b.y1)
      expect_true(got.n > 10, "ink for " .. b.char)
      local likeBox = math.abs((got.x1 - got.x0) - (box.x1 - box.x0)) <= 1 and
          math.abs((got.y1 - got.y0) - (box.y1 - box.y0)) <= 1 and math.abs(got.n - box.n) <= box.n * 0.15
      expect_true(not likeBox, b.char .. " is no missing-glyph box")
    end
  end
  clear()
end)
