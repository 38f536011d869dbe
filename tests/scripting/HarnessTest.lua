-- The harness itself, and what every Lua test leans on: frames pass between waits, engine
-- objects come back as the same value, and a script error is caught where it is raised.

case("frames pass while a case waits", function()
  local first = Varnix.GTime.FrameCount
  frames(3)
  expect(Varnix.GTime.FrameCount - first, 3)
end)

case("a waited condition gives its value", function()
  local start = Varnix.GTime.FrameCount
  local v = wait_for(function() return Varnix.GTime.FrameCount >= start + 2 and "done" end, 10)
  expect(v, "done")
end)

case("the built-in scene is there, one object one value", function()
  local root = Pellor.SceneObject.Find("UI Root")
  expect_true(root, "UI Root")
  expect(Pellor.SceneObject.Find("UI Root") == root, true)
  expect(root.name, "UI Root")
end)

case("tables compare by fields and errors carry their text", function()
  expect({ 1, { a = "x" } }, { 1, { a = "x" } })
  expect_error(function() expect(1, 2) end, "expected 2, got 1")
  expect_error(function() Pellor.Device.Send("tap 1 1\nquit 3") end, "one line")
end)
