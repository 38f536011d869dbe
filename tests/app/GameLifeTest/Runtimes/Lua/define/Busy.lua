-- Work without the host: frames go on meanwhile.
local until_ = os.clock() + 0.2
while os.clock() < until_ do end
table.insert(LOAD_ORDER, { "define", Varnix.GTime.FrameCount })
return {}
