#!/bin/sh
# Runs a Windows program under Wine, killed when it outlives the time limit
# (KESTRIX_WINE_TIMEOUT seconds, 60 by default).
exec timeout --kill-after=5 "${KESTRIX_WINE_TIMEOUT:-60}" wine "$@"
