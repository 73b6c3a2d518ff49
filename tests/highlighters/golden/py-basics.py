#!/usr/bin/env python3
"""Module doc string
spanning two lines."""
import os.path as osp
from . import util

@functools.lru_cache(maxsize=None)
def area(r: float = .5, *, n=0x1F) -> float:
    '''One-line doc.'''
    return 3.14_15 * r ** 2 + 1e-3j  # complex

class Shape(object):
    total: int = 0b1010 + 0o17
    def __repr__(self):
        return f"Shape({self.total!r:>{width}}) {{raw}}" + rb'\x00' + U'ü'
    async def walk(self):
        async with lock: await self.step(); yield None
text = R"C:\new" if x is not None else '''
  {not a field}
'''
msg = f"""total {n}
done {{x}} {n!s}"""
match point:
    case (0, y) if y != 0: pass
    case _: print(len(osp.sep), ...)
type Pair = tuple[int, int]
s = 'carried \
on'
m = a @ b; x.type = ~n  $
