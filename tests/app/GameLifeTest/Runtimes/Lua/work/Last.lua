table.insert(LOAD_ORDER, { "work", Varnix.GTime.FrameCount })
return {}
