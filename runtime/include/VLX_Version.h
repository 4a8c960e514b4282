/* Version of the simulator runtime interface that generated device models are built against. */
#ifndef VLX_VERSION_H
#define VLX_VERSION_H

#define VLX_RUNTIME_VERSION_MAJOR 2
#define VLX_RUNTIME_VERSION_MINOR 91
#define VLX_RUNTIME_VERSION_PATCH 101
#define VLX_RUNTIME_VERSION_STRING "2.91.101"

#endif
