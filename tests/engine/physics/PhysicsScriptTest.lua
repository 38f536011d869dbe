-- The collision world as scripts meet it: hits as RaycastHit records, masks and the layer
-- matrix, overlaps, a reflected ray, a controller's move, and junk arguments.

local Physics = Pellor.Physics
local course

local function load()
  if not course then course = Varnix.AssetSystem.GetInstance():LoadObject("phys_course") end
  return course
end

case("a ray reports a hit record, nil when it misses", function()
  load()
  local hit = Physics.Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), 100)
  expect(hit.collider.sceneObject.name, "mirror", "the trigger on layer 2 is out of the default mask")
  expect_near(hit.distance, 9.5)
  expect(hit.point, Vector3(0, 1, 9.5))
  expect(hit.normal, Vector3(0, 0, -1))
  expect(hit.transform, hit.collider.transform)
  expect(Physics.Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), 5), nil, "too short")
  expect(Physics.Raycast(Vector3(0, 1, 0), Vector3(0, 0, 0)), nil, "a zero direction")
  local all = Physics.RaycastAll(Vector3(0, 1, 0), Vector3(0, 0, 1), 100, -1)
  expect({ #all, all[1].collider.sceneObject.name, all[2].collider.sceneObject.name }, { 2, "zone", "mirror" })
  expect(#Physics.RaycastAll(Vector3(0, 1, 0), Vector3(0, 0, 1), 100, LayerMask.GetMask(8)), 1)
end)

case("a reflection restarts at the hit point and goes back", function()
  load()
  local hit = Physics.Raycast(Vector3(0, 1, 0), Vector3(1, 0, 1), 100, 256)
  expect(hit.collider.sceneObject.name, "mirror")
  local back = Vector3.Reflect(Vector3(1, 0, 1).normalized, hit.normal)
  expect(Physics.Raycast(hit.point, back, 100, 256), nil, "the mirror it starts on is not hit again")
  expect(Physics.Raycast(hit.point, Vector3(0, 0, 1), 100, 256), nil, "nor the one it starts inside")
end)

case("overlaps, the layer matrix and junk arguments", function()
  load()
  local found = Physics.OverlapSphere(Vector3(6, 1, 0), 0.5)
  expect({ #found, found[1].sceneObject.name }, { 1, "ball" })
  expect(#Physics.OverlapBox(Vector3(0, 1, 5), Vector3(0.5, 0.5, 0.5), Quaternion.identity, -1), 1)
  Physics.IgnoreLayerCollision(2, 8)
  expect(Physics.GetIgnoreLayerCollision(8, 2), true)
  Physics.IgnoreLayerCollision(2, 8, false)
  expect(Physics.GetIgnoreLayerCollision(8, 2), false)
  expect(Physics.Raycast(Vector3(0 / 0, 1, 0), Vector3(0, 0, 1)), nil)
  expect(Physics.Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), 1 / 0, 2 ^ 31) ~= nil, true)
  expect(#Physics.OverlapSphere(Vector3(0, 0, 0), 1e300, -1), 5, "everything, and no more")
  expect(Physics.GetIgnoreLayerCollision(99, -3), false)
end)

case("a controller moves, slides along the ground and reports its flags", function()
  local hero = load().transform:Find("hero").sceneObject:GetComponent("CharacterController")
  expect(hero:Move(Vector3(2, 0, 0)), 0, "half below the ground, it is neither blocked nor deflected")
  expect(hero.transform.position, Vector3(-4, 0, 0))
  hero.transform.position = Vector3(-4, 1.5, 0)
  expect(hero:Move(Vector3(0, -2, 1)), 4)
  expect(hero.isGrounded, true)
  expect_near(hero.transform.position.z, 1, 1e-3)
  expect(hero:Move(Vector3(0 / 0, 0, 0)), 0)
  hero.radius = 0 / 0
  expect(hero.radius, 0.5)
end)
