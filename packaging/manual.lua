-- The manual of one platform from the user guide (doc/guide.md, read as
-- GitHub Markdown): pandoc -f gfm --lua-filter manual.lua -M platform=P.
--
--  * Blocks between "<!-- only: P ... -->" and "<!-- end -->" stay only in
--    the manuals of the platforms named (linux, dos, win; "guide" is the
--    guide as it is read on its own, which has no manual); the others go.
--    Inside a paragraph, a list item or a table cell the same two comments
--    keep words for those platforms alone ("a name<!-- only: linux win -->,
--    whole<!-- end -->,"), which the guide read on its own shows with the
--    rest.
--    A marker may stand anywhere, also at the start of a line inside a
--    paragraph, which GitHub Markdown reads as the start of an HTML block.
--  * Every other HTML comment (the checks of the transcripts) goes.
--  * With -M promote=1 (the manual page) the guide's introduction, before
--    its first section, goes: the page's head introduces it.
--  * A link to a section of the guide becomes its text. A link to a section
--    that this manual does not have stops the build: the manual would refer
--    to something it lacks.
--  * The level-1 heading (the guide's title) goes; the manual has its own.
--  * With -M promote=1 (the manual page) every heading moves up a level,
--    so that the guide's sections are the page's, and those are in capitals.
--  * Every table gets column widths in proportion to its longest cells, so
--    that a writer of a fixed width (plain text, roff) wraps its cells; a
--    row whose cells after the first are all another platform's words goes.

local platform

-- The text of an HTML comment, as a block or inside a paragraph; nil for
-- anything else.
local function comment(x)
  if x.t == "RawBlock" and x.format == "html" then
    return x.text:match("^%s*<!%-%-%s*(.-)%s*%-%->%s*$")
  elseif x.t == "RawInline" and x.format == "html" then
    return x.text:match("^<!%-%-%s*(.-)%s*%-%->$")
  end
  return nil
end

-- The blocks, or the words of a paragraph, list item or cell, that this
-- platform keeps: what stands between "only" and "end" only for the
-- platforms named, every comment dropped.
local function keep_platform(list)
  local out = pandoc.List()
  local inside = false
  local skipping = false
  for _, x in ipairs(list) do
    local c = comment(x)
    if c then
      local only = c:match("^only:%s*(.-)$")
      if only then
        if inside then error("manual.lua: \"only\" inside \"only\"") end
        inside = true
        skipping = true
        for name in only:gmatch("%S+") do
          if name == platform then skipping = false end
        end
      elseif c == "end" then
        inside = false
        skipping = false
      end
    elseif not skipping then
      out:insert(x)
    end
  end
  if inside then error("manual.lua: \"only\" without its \"end\"") end
  return out
end

-- A line of a paragraph that begins with a platform's marker starts an HTML
-- block in GitHub Markdown, which cuts the paragraph in three: the lines
-- before it, the marker's line as raw HTML, and the lines after it. The
-- three are joined again, so that a segment is kept or dropped whole
-- wherever its marker was written.
local function rejoin(blocks)
  local out = pandoc.List()
  local i = 1
  while i <= #blocks do
    local b = blocks[i]
    local marker, rest
    if b.t == "RawBlock" and b.format == "html" then
      marker, rest = b.text:match("^%s*(<!%-%-%s*only:.-%-%->)(.*)$")
    end
    if marker and rest:match("%S") then
      local kind = pandoc.Para
      local inlines = pandoc.List()
      local before = out[#out]
      if before and (before.t == "Para" or before.t == "Plain") then
        kind = before.t == "Plain" and pandoc.Plain or pandoc.Para
        inlines:extend(before.content)
        inlines:insert(pandoc.SoftBreak())
        out:remove(#out)
      end
      inlines:insert(pandoc.RawInline("html", marker))
      for _, parsed in ipairs(pandoc.read(rest, "gfm").blocks) do
        if parsed.content then inlines:extend(parsed.content) end
      end
      local after = blocks[i + 1]
      if after and (after.t == "Para" or after.t == "Plain") then
        inlines:insert(pandoc.SoftBreak())
        inlines:extend(after.content)
        i = i + 1
      end
      out:insert(kind(inlines))
    else
      out:insert(b)
    end
    i = i + 1
  end
  return out
end

function Pandoc(doc)
  platform = pandoc.utils.stringify(doc.meta.platform or "")
  if platform == "" then error("manual.lua: no platform (-M platform=linux, dos or win)") end
  local promote = pandoc.utils.stringify(doc.meta.promote or "") ~= ""
  local joined = pandoc.walk_block(pandoc.Div(rejoin(doc.blocks)), {Blocks = rejoin}).content
  local kept = keep_platform(joined)
  kept = pandoc.walk_block(pandoc.Div(kept), {Inlines = keep_platform}).content
  local blocks = pandoc.List()
  local introduction = false  -- between the guide's title and its first section
  for _, b in ipairs(kept) do
    if b.t == "Header" and b.level == 1 then
      introduction = promote
    elseif b.t == "Header" and b.level == 2 then
      introduction = false
    end
    if not (b.t == "Header" and b.level == 1) and not introduction then
      blocks:insert(b)
    end
  end
  local sections = {}
  for _, b in ipairs(blocks) do
    if b.t == "Header" then sections[b.identifier] = true end
  end
  local missing = {}
  blocks = pandoc.walk_block(pandoc.Div(blocks), {
    Header = function(h)
      if not promote then return nil end
      h.level = h.level - 1
      if h.level == 1 then
        h.content = pandoc.walk_inline(pandoc.Span(h.content), {
          Str = function(str) return pandoc.Str(pandoc.text.upper(str.text)) end,
          Code = function(code) return pandoc.Str(pandoc.text.upper(code.text)) end,
        }).content
      end
      return h
    end,
    Table = function(t)
      -- A row whose cells after the first hold nothing here is another
      -- platform's.
      for _, body in ipairs(t.bodies) do
        local rows = pandoc.List()
        for _, row in ipairs(body.body) do
          local filled = false
          for i, cell in ipairs(row.cells) do
            if i > 1 and not pandoc.utils.stringify(cell.contents):match("^%s*$") then
              filled = true
            end
          end
          if filled then rows:insert(row) end
        end
        body.body = rows
      end
      local longest = {}
      local word = {}  -- the longest word of each column, which cannot wrap
      local function measure(row)
        for i, cell in ipairs(row.cells) do
          local text = pandoc.utils.stringify(cell.contents)
          if #text > (longest[i] or 0) then longest[i] = #text end
          for w in text:gmatch("%S+") do
            if #w > (word[i] or 0) then word[i] = #w end
          end
        end
      end
      for _, row in ipairs(t.head.rows) do measure(row) end
      for _, body in ipairs(t.bodies) do
        for _, row in ipairs(body.body) do measure(row) end
      end
      local total = 0
      for i = 1, #t.colspecs do
        longest[i] = math.max(math.min(longest[i] or 1, 60), 8, (word[i] or 0) + 3)
        total = total + longest[i]
      end
      -- Code in a cell may be broken between its words, as the cell wraps.
      t = pandoc.walk_block(t, {
        Code = function(code)
          local words = pandoc.List()
          for word in code.text:gmatch("%S+") do
            if #words > 0 then words:insert(pandoc.Space()) end
            words:insert(pandoc.Str(word))
          end
          return words
        end,
      })
      for i, colspec in ipairs(t.colspecs) do
        -- A little under the whole width: the writer adds the gaps between.
        t.colspecs[i] = {colspec[1], 0.9 * longest[i] / total}
      end
      return t
    end,
    Link = function(link)
      local target = link.target:match("^#(.+)$")
      if not target then return nil end
      if not sections[target] then table.insert(missing, target) end
      return link.content
    end,
  }).content
  if #missing > 0 then
    error("manual.lua: the " .. platform .. " manual refers to sections it does not have: "
          .. table.concat(missing, ", "))
  end
  return pandoc.Pandoc(blocks, doc.meta)
end
