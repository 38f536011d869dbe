-- The arena's notice: a panel over everything with a title, a text and one or two buttons,
-- each calling back when tapped; the notice closes first.
local Notice = {}

local view, onOk, onCancel

-- `cancelText` nil: the one button is `okText`.
function Notice.Show(title, text, okText, ok, cancelText, cancel)
  onOk, onCancel = ok, cancel
  local function fill(v)
    v.lb_title = title
    v.lb_text = text
    v.lb_ok = okText
    v.lb_cancel = cancelText or ""
    v.bt_cancel:SetActive(cancelText ~= nil)
  end
  if view and view.sceneObject then
    fill(view)
    return
  end
  Varnix.UIManager.GetInstance():ShowView("UI Main", "ui_view_notice", function(v)
    if not v then return end
    view = v
    fill(v)
  end)
end

local function close(call)
  if view then Varnix.UIManager.GetInstance():CloseView(view) end
  view = nil
  if call then call() end
end

-- Takes the notice away, if it is up, calling neither button's callback.
function Notice.Close()
  close(nil)
end

-- The notice's UI messages; true when one was the notice's.
function Notice.Handle(name)
  if name == "notice_ok" then
    close(onOk)
  elseif name == "notice_cancel" then
    close(onCancel)
  else
    return false
  end
  return true
end

return Notice
