#pragma once

/* The C interface of the weight-indicator library "Indicador" (model "Lider"). Plain C so the
 * vendor's library and our own stand-in (tools/indicador) can both be loaded by file name.
 *
 *   bool openSerial(const char *port, int baud)  opens the port, named in the system's 8-bit code
 *                                                page; true when it is open.
 *   bool isOpen(void)                            true while the library's port is open.
 *   const char *getPeso(void)                    the current weight as a zero-terminated text
 *                                                with a decimal point ("125.0"); the text stays
 *                                                valid until the next call. Empty when the
 *                                                library has no weight.
 */

#include <stdbool.h>

#if defined(_WIN32) && !defined(_WIN64)
#define INDICADOR_CALL __stdcall
#else
#define INDICADOR_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef bool(INDICADOR_CALL *IndicadorOpenSerial)(const char *port, int baud);
typedef bool(INDICADOR_CALL *IndicadorIsOpen)(void);
typedef const char *(INDICADOR_CALL *IndicadorGetPeso)(void);

#ifdef __cplusplus
}
#endif
