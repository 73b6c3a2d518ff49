#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Synchronise the warehouse inventory with the shop's catalogue.

Reads the nightly stock export (CSV), compares it with the catalogue database and
writes the differences back, in batches, with a report of what changed.
"""

from __future__ import annotations

import argparse
import asyncio
import csv
import logging
import sqlite3
from dataclasses import dataclass, field
from decimal import Decimal
from pathlib import Path
from typing import Iterable, Iterator

log = logging.getLogger(__name__)

BATCH_SIZE = 2_000
MAX_RETRIES = 0x3
TIMEOUT = 12.5e-1
PERMISSIONS = 0o644
FLAGS = 0b1010_0001
PHASE = 1.5j

type Sku = str
type Stock = dict[Sku, int]

SELECT_ITEMS = """
    SELECT sku, title, quantity, price
      FROM items
     WHERE archived = 0 AND quantity >= ?
"""


@dataclass(frozen=True)
class Item:
    """One catalogue entry."""

    sku: Sku
    title: str
    quantity: int = 0
    price: Decimal = Decimal("0.00")
    tags: list[str] = field(default_factory=list)

    @property
    def value(self) -> Decimal:
        return self.price * self.quantity

    def describe(self, width: int = 40) -> str:
        label = f"{self.sku:<8} {self.title[:width]!r:{width}}"
        return f'{label} x{self.quantity:>5} = {self.value:,.2f} {{EUR}}'


class SyncError(RuntimeError):
    pass


def read_export(path: Path) -> Iterator[Item]:
    r"""Yield the items of an export file; rows like `\N` are skipped."""
    with path.open(newline="", encoding="utf-8") as handle:
        for row in csv.DictReader(handle, delimiter=';'):
            if row["sku"] in ("", r"\N"):
                continue
            yield Item(row["sku"], row["title"].strip(), int(row["qty"] or 0),
                       Decimal(row["price"].replace(",", ".")))


def load_catalogue(db: sqlite3.Connection, minimum: int = 0) -> Stock:
    cursor = db.execute(SELECT_ITEMS, (minimum,))
    return {sku: quantity for sku, _title, quantity, _price in cursor.fetchall()}


def differences(export: Iterable[Item], catalogue: Stock) -> list[tuple[Sku, int, int]]:
    changed = []
    for item in export:
        before = catalogue.get(item.sku)
        match before:
            case None:
                changed.append((item.sku, 0, item.quantity))
            case int(n) if n != item.quantity:
                changed.append((item.sku, n, item.quantity))
            case _:
                pass
    return changed


def batches(rows: list, size: int = BATCH_SIZE) -> Iterator[list]:
    for start in range(0, len(rows), size):
        yield rows[start:start + size]


async def write_back(db: sqlite3.Connection, rows: list[tuple[Sku, int, int]]) -> int:
    written = 0
    for attempt in range(1, MAX_RETRIES + 1):
        try:
            for batch in batches(rows):
                db.executemany("UPDATE items SET quantity = ? WHERE sku = ?",
                               [(new, sku) for sku, _old, new in batch])
                written += len(batch)
                await asyncio.sleep(0)
            db.commit()
            break
        except sqlite3.OperationalError as error:
            log.warning("attempt %d failed: %s", attempt, error)
            db.rollback()
            await asyncio.sleep(TIMEOUT * attempt ** 2)
    else:
        raise SyncError(f"gave up after {MAX_RETRIES} attempts")
    return written


def report(rows: list[tuple[Sku, int, int]]) -> str:
    lines = [f"{sku}: {old} -> {new} ({new - old:+d})" for sku, old, new in rows]
    total = sum(new - old for _, old, new in rows)
    header = 'Inventory changes\n' + '=' * 17
    message = header + "\n" + "\n".join(lines) + \
        f"\nNet change: {total}"
    return message


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("export", type=Path)
    parser.add_argument("--db", type=Path, default=Path("catalogue.sqlite"))
    parser.add_argument("--dry-run", action="store_true")
    args = parser.parse_args(argv)

    db = sqlite3.connect(args.db)
    try:
        rows = differences(read_export(args.export), load_catalogue(db))
        if not rows:
            print("nothing to do")
            return 0
        print(report(rows))
        if args.dry_run:
            return 0
        count = asyncio.run(write_back(db, rows))
        print(f"""{count} rows written
to {args.db}""")
    finally:
        db.close()
    return 0 if rows else 1


if __name__ == "__main__":
    raise SystemExit(main())
