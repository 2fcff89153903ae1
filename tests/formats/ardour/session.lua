-- Subkarn in Ardour, headless: ardour7-lua session.lua <create|reload> FOLDER
--
-- create: a session with two tracks fed by the dummy backend's sine, one
--         with Subkarn's LV2 build and one with its VST3 build. Checks what
--         Ardour's scan found, that audio comes out of both plug-ins, that a
--         parameter change and HQ reach the VST3 build (level and latency),
--         and saves the session.
-- reload: opens the saved session and checks that both plug-ins are back,
--         the VST3 build with its settings and latency, and still process.
--
-- Levels are read from Ardour's meters while the dummy backend runs in real
-- time. (Offline export would be exact, but Ardour 7.3's headless export
-- corrupts its heap now and then, with or without any plug-in.)
--
-- Prints "ok:" or "FAIL:" per check; exits non-zero when one failed.

local mode, folder = arg[1], arg[2]
local name = "subkarn"
local lv2Uri = "https://www.quorvia.com/plugins/subkarn"
local vst3Id = "ABCDEF019182FAEB5172766153626B6E"
local failures = 0

local function check (ok, what)
  print ((ok and "ok:   " or "FAIL: ") .. what)
  if not ok then failures = failures + 1 end
end

local function finish ()
  close_session ()
  os.exit (failures == 0 and 0 or 1)
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Sine Wave")
backend:set_sample_rate (48000)
backend:set_buffer_size (1024)
assert (AudioEngine:start (false) == 0, "the dummy audio engine did not start")

-- The loudest peak of a track's first output over the next second and a
-- half.
local function level (track)
  track:peak_meter ():reset_max ()
  ARDOUR.LuaAPI.usleep (1500000)
  return track:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterMaxPeak)
end

local function param (proc, index)
  local ok = false
  return ARDOUR.LuaAPI.get_processor_param (proc, index, ok)
end

-- VST3 parameter indices: the processor's order.
local HQ, OGAIN = 0, 7
-- The ten parameters' defaults in that order, normalised.
local defaults = { 0, 1, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 1, 0 }

-- Whether Ardour reads back the plug-in's own values, as its generic
-- controls and automation lanes show them. (The LV2 build's parameters are
-- LV2 properties, which Ardour 7 shows only as last set from Ardour, and
-- which its Lua interface does not reach: see the README's format table.)
local function valuesRead (proc, expected, what)
  local wrong = {}
  for i, v in ipairs (expected) do
    local got = param (proc, i - 1)
    if math.abs (got - v) > 1e-3 then wrong[#wrong + 1] = string.format ("%d: %.3f, not %.3f", i - 1, got, v) end
  end
  check (#wrong == 0, what .. (#wrong == 0 and "" or (" (" .. table.concat (wrong, "; ") .. ")")))
end

if mode == "create" then
  assert (create_session (folder, name, 48000), "no session created")

  -- What Ardour's scan made of the two builds.
  local found = {}
  for p in ARDOUR.LuaAPI.list_plugins ():iter () do
    if p.name == "Subkarn" then found[p.type] = p end
  end
  local lv2, vst3 = found[ARDOUR.PluginType.LV2], found[ARDOUR.PluginType.VST3]
  check (lv2 ~= nil and lv2.unique_id == lv2Uri and lv2.creator == "Quorvia", "the scan lists the LV2 build under its URI, by Quorvia")
  check (vst3 ~= nil and vst3.unique_id == vst3Id and vst3.creator == "Quorvia" and vst3.category == "Fx|Pitch Shift",
         "the scan lists the VST3 build under its class id, by Quorvia, as Fx|Pitch Shift")
  if lv2 == nil or vst3 == nil then finish () end

  local function track (trackName, id, kind)
    local t = Session:new_audio_track (1, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
    t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
    local proc = ARDOUR.LuaAPI.new_plugin (Session, id, kind, "")
    check (not proc:isnil () and t:add_processor_by_index (proc, 0, nil, true) == 0, "Subkarn inserted on the " .. trackName .. " track")
    return t, proc
  end
  local lv2Track, lv2Proc = track ("LV2", lv2Uri, ARDOUR.PluginType.LV2)
  local vst3Track, vst3Proc = track ("VST3", vst3Id, ARDOUR.PluginType.VST3)
  if lv2Proc:isnil () or vst3Proc:isnil () then finish () end

  valuesRead (vst3Proc, defaults, "Ardour reads the VST3 build's defaults after insertion")

  local lv2Level, vst3Level = level (lv2Track), level (vst3Track)
  print (string.format ("levels: LV2 %.2f dB, VST3 %.2f dB", lv2Level, vst3Level))
  check (lv2Level > -30 and lv2Level < 0, "audio comes out of the LV2 build")
  check (vst3Level > -30 and vst3Level < 0, "audio comes out of the VST3 build")
  check (lv2Proc:signal_latency () == 0 and vst3Proc:signal_latency () == 0, "no latency outside HQ")

  -- Output Gain to -24 dB and HQ on, through Ardour's controls.
  ARDOUR.LuaAPI.set_processor_param (vst3Proc, OGAIN, 0.0)
  ARDOUR.LuaAPI.set_processor_param (vst3Proc, HQ, 1.0)
  -- Ardour recomputes the session's latencies after the HQ switch.
  ARDOUR.LuaAPI.usleep (1000000)
  local quiet = level (vst3Track)
  local latency = vst3Proc:signal_latency ()
  print (string.format ("VST3 at -24 dB output gain in HQ: %.2f dB, latency %d", quiet, latency))
  check (quiet < vst3Level - 15, "the output gain reaches the VST3 build")
  check (latency > 0 and latency < 16, "HQ reports its latency to Ardour")

  check (Session:save_state ("", false, false, false, false, false) == 0, "the session is saved")
  finish ()
elseif mode == "reload" then
  assert (load_session (folder, name), "the saved session did not open")
  local tracks = {}
  for r in Session:get_routes ():iter () do tracks[r:name ()] = r end
  local lv2Proc, vst3Proc = tracks["LV2"]:nth_plugin (0), tracks["VST3"]:nth_plugin (0)
  check (not lv2Proc:isnil () and lv2Proc:name () == "Subkarn", "the LV2 build is back on its track")
  check (not vst3Proc:isnil () and vst3Proc:name () == "Subkarn", "the VST3 build is back on its track")
  if lv2Proc:isnil () or vst3Proc:isnil () then finish () end

  local lv2Level, vst3Level = level (tracks["LV2"]), level (tracks["VST3"])
  print (string.format ("levels: LV2 %.2f dB, VST3 %.2f dB", lv2Level, vst3Level))
  local restored = { table.unpack (defaults) }
  restored[HQ + 1], restored[OGAIN + 1] = 1, 0
  valuesRead (vst3Proc, restored, "Ardour reads the VST3 build's values back from the reopened session")
  check (vst3Proc:signal_latency () > 0, "and so did its HQ latency")
  check (lv2Level > -30 and lv2Level < 0, "the LV2 build still processes")
  check (vst3Level < lv2Level - 15, "the restored output gain is in force")
  finish ()
else
  error ("usage: session.lua <create|reload> FOLDER")
end
