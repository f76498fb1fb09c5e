// The module loads this library beside ovs.dll and calls nothing in it.
