// A library opened at run time whose thread-local block is one pointer: the C library allocates
// such a block with malloc when a thread first uses it (see DynamicTlsProbe.cxx).

thread_local void* t_pKept = nullptr;

extern "C" void** KpThreadSlot() { return &t_pKept; }
