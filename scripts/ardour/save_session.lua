-- Makes a session with one MIDI track playing Morvane (VST3), changes Gain
-- and Density, saves it. Paths come from the environment.
local dir, name = os.getenv("MV_SESSION_DIR"), os.getenv("MV_SESSION_NAME")
local result = io.open(os.getenv("MV_RESULT"), "w")
local function finish(text)
  result:write(text, "\n")
  result:close()
end

ARDOUR.config():set_hide_dummy_backend(false)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
if not create_session(dir, name, 48000) then return finish("fail: no session") end
local info = ARDOUR.LuaAPI.new_plugin_info("Morvane", ARDOUR.PluginType.VST3)
if info:isnil() then return finish("fail: Ardour does not list Morvane") end
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local audio = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
local tracks = Session:new_midi_track(midi, audio, true, info, nil, nil, 1, "Grains",
                                      ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local insert = tracks:front():nth_plugin(0):to_insert()
local plugin = insert:plugin(0)
local wanted = { Gain = tonumber(os.getenv("MV_GAIN")), Density = tonumber(os.getenv("MV_DENSITY")) }
for i = 0, plugin:parameter_count() - 1 do
  local v = wanted[plugin:parameter_label(i)]
  if v then ARDOUR.LuaAPI.set_plugin_insert_param(insert, i, v) end
end
ARDOUR.LuaAPI.usleep(200000)
Session:save_state("", false, false, false, false, false)
finish("saved")
close_session()
