-- Work without the host: in a window frames would go on meanwhile, but not stepped.
local until_ = os.clock() + 0.2
while os.clock() < until_ do end
table.insert(LOAD_ORDER, { "define", Varnix.GTime.FrameCount })
return {}
