LOAD_ORDER = LOAD_ORDER or {}
table.insert(LOAD_ORDER, { "data", Varnix.GTime.FrameCount })
return {}
