-- Loads the session while the engine runs, records the values Ardour reads
-- from Morvane, saves the session again and records what it wrote. The
-- result is written before the session closes.
local dir, name = os.getenv("MV_SESSION_DIR"), os.getenv("MV_SESSION_NAME")
local result = io.open(os.getenv("MV_RESULT"), "w")
local function line(...)
  result:write(table.concat({ ... }, " "), "\n")
  result:flush()
end

ARDOUR.config():set_hide_dummy_backend(false)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
if not load_session(dir, name) then
  line("fail: the session did not load")
  return
end
ARDOUR.LuaAPI.usleep(200000)  -- some blocks of processing
local insert = Session:route_by_name("Grains"):nth_plugin(0):to_insert()
local plugin = insert:plugin(0)
for i = 0, plugin:parameter_count() - 1 do
  local label = plugin:parameter_label(i)
  if label == "Gain" or label == "Density" then
    line("shown", label, string.format("%.6f", ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, true)))
  end
end
Session:save_state("", false, false, false, false, false)
local file = io.open(dir .. "/" .. name .. ".ardour")
local xml = file:read("a")
file:close()
for _, label in ipairs({ "Gain", "Density" }) do
  local value = xml:match('<Controllable name="' .. label .. '" [^>]-value="([^"]*)"')
  line("saved", label, string.format("%.6f", tonumber(value or "nan")))
end
line("done")
result:close()
close_session()
