-- A model dressed through LuaUtils: its clips, culling, shadow and see-through shaders, material
-- arrays and a shared skeleton with one bone missing; then off-mesh links and an agent moved on a
-- navigation mesh. Notes what the engine objects hold afterwards.
local U = Assets.Code._Manager.LuaUtils
local T = { log = {}, done = false }
local function note(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  T.log[#T.log + 1] = table.concat(parts, ' ')
end

local function child(name, parent)
  local go = GameObject.New(name)
  if parent then go.transform:SetParent(parent.transform) end
  return go
end

local function models()
  local hero = child('Hero')
  local skin = child('Body', hero):AddComponent('SkinnedMeshRenderer')
  skin.material = Material.New(Shader.Find('Custom/MainPlayer'))

  local animator = hero:AddComponent('Animator')
  local controller = RuntimeAnimatorController.New()
  controller.animationClips = { AnimationClip.New('idle'), AnimationClip.New('attack') }
  animator.runtimeAnimatorController = controller
  local attack = U.GetClip(animator, 'attack')
  note('clip', attack.name, U.GetClip(animator, 'fly'))
  local legacy = hero:AddComponent('Animation')
  U.SetAnimationClicp(legacy, attack)
  note('legacy', legacy.clip.name, legacy:GetClip('attack') == attack, legacy:GetClipCount())
  U.SetAnimatorCullingModel(animator, 1)
  note('culling', animator.cullingMode)

  U.SetUIShadow(hero, -999, 2)
  local mat = skin.material
  note('shadow', mat.shader.name, mat:HasProperty('high'), mat:GetFloat('posZ'))
  U.ChangeModelAlphaByTime(true, hero, 0.4)
  note('alpha', string.format('%.2f', mat:GetFloat('_AlphaScale')))
  U.ChangeModelAlphaByTime(false, hero, 1)
  note('normal', mat.shader.name)

  U.SetMaterialVector(mat, '_Wind', 1, 0, 0.5, 2)
  U.SetMatFloatArray(mat, { 0, 1, 2 })
  U.SetMatColorArray(mat, { Color.New(1, 0, 0, 1), Color.New(0, 1, 0, 0.5) })
  local wind, types, colors = mat:GetVector('_Wind'), mat:GetFloatArray('_typeArr'), mat:GetColorArray('_colorArr')
  note('material', wind.z, wind.w, #types, types[3], #colors, colors[2].g, colors[2].a)

  local skeleton = child('Skeleton')
  child('Spine', child('Root', skeleton))
  U.ShareSkeletonInstanceWithName(skin, skeleton, 'Root/Spine,Root/Tail')
  local bones = skin.bones
  note('bones', #bones, bones[1].name, hostlib.isnull(bones[2]))
  U.ReleaseHairBones(skin)
  note('released', #skin.bones)
end

local function navigation()
  local a, b, c, d = Vector3.New(0, 0, 0), Vector3.New(10, 0, 0), Vector3.New(10, 0, 10), Vector3.New(0, 0, 10)
  NavMesh.AddTriangle(a, b, c, 0)
  NavMesh.AddTriangle(a, c, d, 0)
  local first = U.AddOffMeshLink(Vector3.New(1, 0, 1), Vector3.New(9, 0, 9), 'Gap')
  local second = U.AddOffMeshLink(Vector3.New(2, 0, 2), Vector3.New(3, 0, 3), 'Gap')
  local parent = first.transform.parent
  note('links', parent.name, parent.childCount, second.transform.parent == parent, first ~= second)
  local link = second:GetComponent('OffMeshLink')
  note('link', link.startTransform.name, link.endTransform.position.x, link.biDirectional, link.area)

  local walker = GameObject.New('Walker')
  walker.transform.position = Vector3.New(5, 0, 5)
  local agent = walker:AddComponent('NavMeshAgent')
  U.NavMeshAgentMoveByRelative(agent, 2, 0, 1)
  U.NavMeshAgentMoveByRelative(agent, 0, 0, 30)
  local p = walker.transform.position
  note('walker', p.x, p.z)
  NavMesh.Clear()
end

function T.Build()
  -- The host's traceback for errors that C++ logs about the script.
  traceback = debug.traceback
  models()
  navigation()
end

function T.Update()
  T.done = true
end

return T
