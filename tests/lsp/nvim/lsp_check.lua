-- Neovim's own LSP client on vantrel-lsp, headless: open the addon's config.cpp, wait for
-- the diagnostics the editor shows, jump to a definition, and write what was seen as JSON.
-- VANTREL_LSP: the server; VANTREL_ADDON: the addon folder; VANTREL_OUT: the result file.
local server = os.getenv("VANTREL_LSP")
local addon = os.getenv("VANTREL_ADDON")
local out = os.getenv("VANTREL_OUT")
local give_up = 60000  -- ms: a server that never answers fails the test, nothing waits for it

local seen = { diagnostics = {}, steps = {} }

local function finish()
  local f = assert(io.open(out, "w"))
  f:write(vim.fn.json_encode(seen))
  f:close()
  vim.cmd("qall!")
end

local ok, err = pcall(function()
  vim.cmd("edit " .. vim.fn.fnameescape(addon .. "/config.cpp"))
  local buf = vim.api.nvim_get_current_buf()
  local client = vim.lsp.start_client({ cmd = { server }, root_dir = addon, name = "vantrel" })
  assert(client, "the client did not start")
  vim.lsp.buf_attach_client(buf, client)
  table.insert(seen.steps, "attached")

  assert(vim.wait(give_up, function() return #vim.diagnostic.get(buf) > 0 end, 20), "no diagnostics shown")
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    table.insert(seen.diagnostics, { line = d.lnum, col = d.col, severity = d.severity, message = d.message,
                                     code = d.code or vim.NIL })
  end

  -- on the use of MAXSPEED: its #define is in the include
  local row = vim.fn.search("MAXSPEED", "w")
  vim.api.nvim_win_set_cursor(0, { row, vim.fn.col(".") })
  vim.lsp.buf.definition()
  assert(vim.wait(give_up, function() return vim.api.nvim_get_current_buf() ~= buf end, 20), "the jump did not happen")
  local cursor = vim.api.nvim_win_get_cursor(0)
  seen.jump = { file = vim.fn.expand("%:t"), line = cursor[1], col = cursor[2] }
  vim.lsp.stop_client(client)
end)
if not ok then seen.failure = tostring(err) end
finish()
